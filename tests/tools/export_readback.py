#!/usr/bin/python3
"""velora-db export read back by readers that share nothing with its writers: openpyxl for
.xlsx, odfpy for .ods, Python's csv module for .csv. The data is the seeded sample with
sub-districts and RTF descriptions added; what each sheet should hold is read from the data
file itself with Python's sqlite3."""

import csv
import os
import sqlite3
import subprocess
import sys
import tempfile
import unittest

import openpyxl
from odf.opendocument import load
from odf.table import Table, TableCell, TableRow
from odf.text import P

VELORA_DB = sys.argv.pop(1)

PROVINCE_HEADER = ["Plaka", "İl Adı", "Tel. Kodu", "Bulunduğu Bölge", "Rakım", "Merkez Nüfusu",
                   "Genel Nüfus", "Toplam Nüfus", "Açıklama"]
DISTRICT_HEADER = ["Plaka", "İl Adı", "İlçe Adı", "İle Uzaklığı", "Merkez Nüfusu", "Genel Nüfusu", "Açıklama"]
SUB_DISTRICT_HEADER = ["Plaka", "İl Adı", "İlçe Adı", "Bucak Adı", "İlçeye Uzaklığı", "İle Uzaklığı"]

# Descriptions as the description editor stores them, and the text a reader sees.
ISTANBUL_RTF = (r"{\rtf1\ansi\ansicpg1254\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs20 "
                r"\b \'dcsk\'fcdar\b0 , \'c7aml\'fdca\par \u287?\'fd \'fe\'d0\par}")
ISTANBUL_TEXT = "Üsküdar, Çamlıca\nğı şĞ"
DISTRICT_RTF = r"{\rtf1\ansi\ansicpg1254\deff0{\fonttbl{\f0 Arial;}}\f0 K\'fdy\'fd \'22deniz\'22\par}"
DISTRICT_TEXT = 'Kıyı "deniz"'
SUB_DISTRICTS = [("İğdecik", 12, 40), ('Ova, "Yukarı"', None, 55), ("Şıhlı", 7, None)]


def run(*args):
    result = subprocess.run([VELORA_DB, *args], capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"velora-db {' '.join(args)}: {result.returncode}\n{result.stderr}")
    return result.stdout


class ExportReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.data = os.path.join(cls.dir.name, "data.dat")
        run("create", cls.data)
        run("seed", cls.data)
        db = sqlite3.connect(cls.data)
        db.execute("UPDATE il SET aciklama = ? WHERE plaka = 34", (ISTANBUL_RTF,))
        aladag = db.execute("SELECT sira FROM ilce WHERE plaka = 1 AND ilce_adi = 'Aladağ'").fetchone()[0]
        db.execute("UPDATE ilce SET aciklama = ? WHERE sira = ?", (DISTRICT_RTF, aladag))
        for name, to_district, to_province in SUB_DISTRICTS:
            db.execute("INSERT INTO ilce_bucak (bucak_adi, ilceye_uzaklik, ile_uzaklik, sira) VALUES (?, ?, ?, ?)",
                       (name, to_district, to_province, aladag))
        db.commit()
        descriptions = {ISTANBUL_RTF: ISTANBUL_TEXT, DISTRICT_RTF: DISTRICT_TEXT, None: None}
        cls.provinces = [list(r[:-1]) + [descriptions[r[-1]]] for r in db.execute(
            "SELECT plaka, il_adi, tel_kod, bolge, rakim, nufus_merkez, nufus_genel, toplam_nufus, aciklama "
            "FROM il ORDER BY plaka")]
        cls.districts = [list(r[:-1]) + [descriptions[r[-1]]] for r in db.execute(
            "SELECT d.plaka, p.il_adi, d.ilce_adi, d.ile_uzaklik, d.ilce_nufus_merkez, d.ilce_nufus_genel, "
            "d.aciklama FROM ilce d LEFT JOIN il p ON p.plaka = d.plaka ORDER BY d.plaka, d.sira")]
        cls.sub_districts = [list(r) for r in db.execute(
            "SELECT d.plaka, p.il_adi, d.ilce_adi, b.bucak_adi, b.ilceye_uzaklik, b.ile_uzaklik FROM ilce_bucak b "
            "JOIN ilce d ON d.sira = b.sira JOIN il p ON p.plaka = d.plaka ORDER BY b.bucak_adi")]
        db.close()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def check_sample(self):
        # The sample's own figures, so that an empty table cannot pass.
        self.assertEqual(len(self.provinces), 81)
        self.assertEqual(len(self.districts), 973)
        self.assertEqual(sum(r[7] for r in self.provinces), 85372377)
        self.assertEqual(len(self.sub_districts), 3)

    def check_workbook(self, sheets):
        self.check_sample()
        self.assertEqual(list(sheets), ["İller", "İlçeler", "Bucaklar"])
        for name, header, rows, ordered in (("İller", PROVINCE_HEADER, self.provinces, True),
                                            ("İlçeler", DISTRICT_HEADER, self.districts, True),
                                            ("Bucaklar", SUB_DISTRICT_HEADER, self.sub_districts, False)):
            with self.subTest(sheet=name):
                got = sheets[name]
                self.assertEqual(got[0], header)
                body = got[1:] if ordered else sorted(got[1:], key=lambda r: r[3])
                self.assertEqual(len(body), len(rows))
                for want, row in zip(rows, body):
                    self.assertEqual(row, want)
                    for value in row:   # numbers are numbers, not texts of digits
                        self.assertFalse(isinstance(value, str) and value.isdigit(), row)

    def test_xlsx(self):
        out = os.path.join(self.dir.name, "tablolar.xlsx")
        run("export", self.data, out)
        book = openpyxl.load_workbook(out, read_only=True)
        sheets = {}
        for ws in book.worksheets:
            rows = [list(r) for r in ws.iter_rows(values_only=True)]
            width = len(rows[0])
            sheets[ws.title] = [(r + [None] * width)[:width] for r in rows]
        # Integers come back as int or as float holding an integer; both are numbers.
        for rows in sheets.values():
            for r in rows:
                for i, v in enumerate(r):
                    if isinstance(v, float) and v.is_integer():
                        r[i] = int(v)
        self.check_workbook(sheets)

    def test_ods(self):
        out = os.path.join(self.dir.name, "tablolar.ods")
        run("export", self.data, out)
        with open(out, "rb") as f:   # stored first and uncompressed, as OpenDocument requires
            self.assertEqual(f.read(30 + 8 + 46)[30:], b"mimetypeapplication/vnd.oasis.opendocument.spreadsheet")
        doc = load(out)
        sheets = {}
        for table in doc.spreadsheet.getElementsByType(Table):
            rows = []
            for tr in table.getElementsByType(TableRow):
                row = []
                for cell in tr.getElementsByType(TableCell):
                    kind = cell.getAttribute("valuetype")
                    if kind == "float":
                        value = float(cell.getAttribute("value"))
                        row.append(int(value) if value.is_integer() else value)
                    elif kind == "string":
                        row.append("\n".join(str(p) for p in cell.getElementsByType(P)))
                    else:
                        row.append(None)
                rows.append(row)
            sheets[table.getAttribute("name")] = rows
        self.check_workbook(sheets)

    def check_csv(self, table, header, rows, ordered=True):
        out = os.path.join(self.dir.name, f"{table or 'il'}.csv")
        run("export", self.data, out, *(["--table", table] if table else []))
        with open(out, "rb") as f:
            self.assertTrue(f.read(3) == b"\xef\xbb\xbf", "a byte order mark, for Excel")
        with open(out, encoding="utf-8-sig", newline="") as f:
            got = list(csv.reader(f))
        self.assertEqual(got[0], header)
        want = [["" if v is None else str(v) for v in r] for r in rows]
        body = got[1:] if ordered else sorted(got[1:], key=lambda r: r[3])
        self.assertEqual(body, want)

    def test_csv(self):
        self.check_sample()
        self.check_csv(None, PROVINCE_HEADER, self.provinces)
        self.check_csv("ilce", DISTRICT_HEADER, self.districts)
        self.check_csv("ilce_bucak", SUB_DISTRICT_HEADER, self.sub_districts, ordered=False)

    def test_refused(self):
        for args in (["export", self.data, os.path.join(self.dir.name, "x.txt")],
                     ["export", self.data, os.path.join(self.dir.name, "x.csv"), "--table", "yok"],
                     ["export", self.data]):
            with self.subTest(args=args):
                self.assertEqual(subprocess.run([VELORA_DB, *args], capture_output=True).returncode, 2)
        missing = subprocess.run([VELORA_DB, "export", os.path.join(self.dir.name, "none.dat"),
                                  os.path.join(self.dir.name, "x.xlsx")], capture_output=True, text=True)
        self.assertEqual(missing.returncode, 1, missing.stderr)


if __name__ == "__main__":
    unittest.main()
