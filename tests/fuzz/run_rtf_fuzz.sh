#!/bin/sh
# Builds the RTF codec with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer and runs
# it for a number of seconds (default 120):  tests/fuzz/run_rtf_fuzz.sh [seconds] [jobs]
# Build and corpus go to /tmp/velora-rtf-fuzz (or $RTF_FUZZ_WORK); crashes are written there
# as crash-*.
set -eu

seconds=${1:-120}
jobs=${2:-1}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${RTF_FUZZ_WORK:-/tmp/velora-rtf-fuzz}
cxx=$(command -v clang++-14 || command -v clang++)

mkdir -p "$work/corpus"
cd "$work"

qtflags=$(pkg-config --cflags Qt6Gui)
qtlibs=$(pkg-config --libs Qt6Gui)
"$cxx" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/rtf" $qtflags \
    "$root"/rtf/*.cpp "$here/rtf_fuzz.cpp" \
    $qtlibs -o "$work/rtf_fuzz"

# Seeds: what rich-edit controls and WordPad write, and forms the reader knows.
cat > "$work/corpus/wordpad" <<'RTF'
{\rtf1\ansi\ansicpg1254\deff0\nouicompat\deflang1055{\fonttbl{\f0\fnil\fcharset162 Calibri;}}
{\colortbl ;\red255\green0\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1
\pard\sa200\sl276\slmult1\f0\fs22\lang31 T\'fcrkiye \b \'feehri\b0  \cf1\'ddstanbul\cf0\par
}
RTF
cat > "$work/corpus/underlines-caps" <<'RTF'
{\rtf1 x\ul a\uld b\uldash c\uldashd d\uldashdd e\uldb f\ulhwave g\ulldash h\ulth i\ulthd j\ulthdash k
\ulthdashd l\ulthdashdd m\ulthldash n\ululdbwave o\ulw p\ulwave q\ul0 r\ulnone s{\ulth t}\caps u{\scaps v}\caps0 w\plain\scaps y}
RTF
cat > "$work/corpus/shading" <<'RTF'
{\rtf1{\colortbl;\red255\green255\blue0;\red0\green128\blue0;}\pard\cbpat1 p\chcbpat2 c\highlight1 h\chcbpat0 n\par
\trowd\trgaph108\clcbpat1\cellx1000\cellx2000\clcbpat2\cellx3000\pard\intbl A\cell B\cell{\highlight2 C}\cell\row
\pard\intbl D\cell E\cell F\cell G\cell\row\trowd\cellx500\pard\intbl\cbpat2 H\cell\row\pard Z\cell\par}
RTF
cat > "$work/corpus/bullets" <<'RTF'
{\rtf1\ansi\ansicpg1254\deff0{\fonttbl{\f0\fnil\fcharset162 MS Sans Serif;}{\f1\fnil\fcharset2 Symbol;}}
\viewkind4\uc1\pard\f0\fs16 Giri\'fe\par
\pard{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-200\li200 Bir\par
{\pntext\f1\'B7\tab}\'ddki\par
\pard\qc Son\tab x\line y\par
}
RTF
cat > "$work/corpus/unicode" <<'RTF'
{\rtf1\ansi\uc1 I\u287?d\u305?r {\uc0 \u350\u305rnak} \u-10179?\u-8704?\uc2 \u304\'dd\'49}
RTF
cat > "$work/corpus/fields" <<'RTF'
{\rtf1{\colortbl;\red0\green0\blue255;}See {\field{\*\fldinst{HYPERLINK "x"}}{\fldrslt{\ul\cf1 site}}} {\object{\*\objdata 01}{\result r}}{\pict\pngblip\picw1\pich1 89504e470d0a1a0a}{\*\unknown u}\bin3 {}x\tqr\tx200\li-40\fi20\sb5\sa5\strike s\super p\sub b\highlight1 h\plain}
RTF
cat > "$work/corpus/numbered" <<'RTF'
{\rtf1{\listtext 1.\tab}\ls1 a\par{\pntext 2.\tab}{\*\pn\pnlvlbody\pndec{\pntxta.}}b\par\pard c}
RTF
cat > "$work/corpus/wordlists" <<'RTF'
{\rtf1{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc4\levelstartat3{\leveltext\'02\'00.;}}{\listlevel\levelnfc23{\leveltext\'01\u-3913 ?;}}\listid9}}
{\*\listoverridetable{\listoverride\listid9\listoverridecount0\ls1}}
{\listtext c.\tab}\pard\ls1\fi-360\li720 a\par\ilvl1 b\par{\pntext\f0 (ix)\tab}{\*\pn\pnlvlbody\pnstart9\pnlcrm{\pntxtb (}{\pntxta )}}c\par}
RTF

# Seeds for text that is easily lost: groups past the depth limit (with ignorable destinations
# and formatting inside), double-byte and Mac code pages, footnotes, nested tables.
deep=$(printf '{%.0s' $(seq 210))
undeep=$(printf '}%.0s' $(seq 210))
printf '{\\rtf1 A %sB {\\*\\htmltag x} C {\\b D{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}} {\\uc0\\u305 E}%s Z}' \
    "$deep" "$undeep" > "$work/corpus/deep"
cat > "$work/corpus/codepages" <<'RTF'
{\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fcharset128 MS Mincho;}{\f2\fcharset129 Gulim;}{\f3\fcharset136 MingLiU;}{\f4\fcharset77 Geneva;}}
\f0 \'b2\'e2\'ca\'d4 {\loch\f4\hich\af4\dbch\af1 \'82\'b1\loch\f4 x\dbch\af2 \'c7\'d1}{\f1 \'83\'65\'83X\'83g \'83\\\'83\{ \'b1}{\f2 \'c7\'d1\'81\'41}{\f3 \'b4\'fa\'b8\'d5}{\f4 \'80\'81\'82}\uc2 \u27979\'b2\'e2 a\'b2\par\mac\ansicpg10000 \'80\'b2}
RTF
cat > "$work/corpus/footnotes" <<'RTF'
{\rtf1 Text{\super\chftn}{\footnote\pard\plain{\super\chftn} Note {\b one}.{\pict\pngblip 89504e47}} more.\par
Second{\super\chftn}{\*\footnote{\super\chftn} Two a\par\qc Two b\par} end{\footnote\ftnalt * c}
RTF
cat > "$work/corpus/nested" <<'RTF'
{\rtf1\trowd\cellx4000\cellx8000\pard\intbl A1\cell\pard\intbl\itap2 N1\nestcell N2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables N1 N2\par}\pard\intbl\itap1 after\cell\row}
RTF

cd "$work"
exec ./rtf_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
    -jobs="$jobs" -workers="$jobs" -print_final_stats=1 "$work/corpus"
