// The three built-in skins as data: names, versions, the section values, the colours the
// engine takes from them, the stored gradients and the textures.
#include "BuiltinSkins.h"
#include "SkinColour.h"
#include "SkinStyleSheet.h"
#include "Textures.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace BuiltinSkins;
using namespace SkinStyleSheet;
using namespace Textures;

// Checks the built-in skins from their stored numbers up to the finished style sheet. Some tests
// compare converted colours, parsed gradients and section values with fixed tables. Others turn a
// section's look into a Fill with composeFill, buttonFill or hotFill and judge the resulting
// colours, or search the text that buildStyleSheet returns. Each _data slot fills the table for
// the slot of the same name, and the tests share nothing but the skins behind builtinSkins().
// Gradient is declared as a metatype because a test table column can only hold types known to
// QVariant.
Q_DECLARE_METATYPE(Gradient)

class TestSkinData : public QObject {
    Q_OBJECT
private slots:
    void disabledTextReads_data();
    void disabledTextReads();
    void hoverShows_data();
    void hoverShows();
    void colourConversion_data();
    void colourConversion();
    void parseGradient_data();
    void parseGradient();
    void storedOrderAndVersions();
    void everySkinHasTheWindowsSections();
    void sectionValues_data();
    void sectionValues();
    void engineColours_data();
    void engineColours();
    void texturesOfTheTexturedSkinsOnly();
    void texturesTileSeamlessly_data();
    void texturesTileSeamlessly();
    void fillMixesColourGradientTextureAndTransparency();
};

void TestSkinData::colourConversion_data()
{
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QColor>("rgb");
    // 16768169 is 0xFFDCA9. The lowest byte is red, so it reads as A9, DC, FF; taken with red in
    // the highest byte it would be the peach FF, DC, A9.
    QTest::newRow("light blue, not peach") << quint32(16768169) << QColor(0xA9, 0xDC, 0xFF);
    QTest::newRow("cream") << quint32(12249087) << QColor(0xFF, 0xE7, 0xBA);
    QTest::newRow("Ahşap global brown") << quint32(5735325) << QColor(0x9D, 0x83, 0x57);
    QTest::newRow("Ahşap button brown") << quint32(1329788) << QColor(0x7C, 0x4A, 0x14);
}

void TestSkinData::colourConversion()
{
    QFETCH(quint32, stored);
    QFETCH(QColor, rgb);
    QCOMPARE(skinColour(stored), rgb);
    // The way back is checked with the same row, so a colour must survive the round trip without
    // change.
    QCOMPARE(toSkinColour(rgb), stored);
}

void TestSkinData::parseGradient_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Gradient>("stops");
    // Each group of five begins with a start colour, an end colour and a share in percent. The
    // shares add up along the gradient: 15 puts the second stop at 0.15, and 15 + 84 = 99 puts the
    // third at 0.99. The last group adds 0, yet the result still ends with a stop at 1.0.
    QTest::newRow("three groups, last of no extent")
        << QStringLiteral("15457477;11572070;15;0;0;11572070;14138252;84;0;0;14138252;14138252;0;0;0")
        << Gradient{{0.0, skinColour(15457477)},
                    {0.15, skinColour(11572070)},
                    {0.99, skinColour(14138252)},
                    {1.0, skinColour(14138252)}};
    QTest::newRow("one group over the whole extent")
        << QStringLiteral("9817827;5735325;100;0;0") << Gradient{{0.0, skinColour(9817827)}, {1.0, skinColour(5735325)}};
    // 80 + 80 = 160, so the second group would end at 1.6. Its end colour moves to 1.0 unchanged;
    // it is not replaced by the colour the blend would have reached there.
    QTest::newRow("shares beyond the extent are cut at the end")
        << QStringLiteral("0;255;80;0;0;255;65280;80;0;0")
        << Gradient{{0.0, skinColour(0)}, {0.8, skinColour(255)}, {1.0, skinColour(65280)}};
    QTest::newRow("none") << QString() << Gradient{};
    QTest::newRow("not groups of five") << QStringLiteral("1;2;3;4") << Gradient{};
    // Malformed text gives the same empty gradient as no text at all. A caller who must tell the
    // two apart has to look at the stored string too, as everySkinHasTheWindowsSections does.
    QTest::newRow("not a number") << QStringLiteral("1;x;100;0;0") << Gradient{};
}

void TestSkinData::parseGradient()
{
    QFETCH(QString, stored);
    QFETCH(Gradient, stops);
    // The leading :: is needed: inside this slot the plain name finds the test's own member and
    // not the parser.
    QCOMPARE(::parseGradient(stored), stops);
}

void TestSkinData::storedOrderAndVersions()
{
    const QVector<Skin>& all = builtinSkins();
    // This order is not that of the skin chooser, where Mavi Plastik is 1 and Ahşap is 2. An index
    // into builtinSkins() must not be used as a chooser index, or the other way round.
    QCOMPARE(builtinSkinNames(),
             (QStringList{QStringLiteral("Deri Kaplama"), QStringLiteral("Ahşap"), QStringLiteral("Mavi Plastik")}));
    QCOMPARE(all[0].version, QStringLiteral("4.5"));
    QCOMPARE(all[1].version, QStringLiteral("4.5"));
    QCOMPARE(all[2].version, QStringLiteral("4.73"));
    // Compares addresses: the lookup hands out a pointer to the entry in the shared list, not to a
    // copy.
    QVERIFY(findBuiltinSkin(QStringLiteral("Mavi Plastik")) == &all[2]);
    // The name has to match exactly, including case; a miss or an empty name gives null.
    QVERIFY(!findBuiltinSkin(QStringLiteral("mavi plastik")));
    QVERIFY(!findBuiltinSkin(QString()));
}

void TestSkinData::everySkinHasTheWindowsSections()
{
    for (const Skin& skin : builtinSkins()) {
        QSet<QString> seen;
        for (const SkinSection& s : skin.sections)
            QVERIFY2(!seen.contains(s.name), qPrintable(skin.name + QLatin1Char(' ') + s.name));
        for (const SkinSection& s : skin.sections)
            seen.insert(s.name);
        for (const QString& name : Skin::requiredSections())
            QVERIFY2(skin.section(name), qPrintable(skin.name + QStringLiteral(" lacks ") + name));
        // Every skinned control of the window has its section in every skin.
        for (const SkinnedControl& c : skinnedControls())
            QVERIFY2(skin.section(c.section), qPrintable(c.objectName));
        // Every gradient a section stores reads back.
        for (const SkinSection& s : skin.sections) {
            // An empty string is allowed and means no gradient. Stored text must give at least one
            // stop, since malformed text would parse to an empty gradient and otherwise go
            // unnoticed.
            QVERIFY2(s.normal.gradientData.isEmpty() || !s.normal.gradient().isEmpty(), qPrintable(s.name));
            QVERIFY2(s.hot.gradientData.isEmpty() || !s.hot.gradient().isEmpty(), qPrintable(s.name));
        }
    }
}

void TestSkinData::sectionValues_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QString>("section");
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<int>("transparency");
    QTest::addColumn<int>("gradientShare");
    QTest::addColumn<QString>("gradient");
    QTest::addColumn<int>("imageShare");
    const QString deri = QStringLiteral("Deri Kaplama"), mavi = QStringLiteral("Mavi Plastik"),
                  ahsap = QStringLiteral("Ahşap");
    // Fills the first two columns and returns the row, so that each caller appends the other five
    // in the order of the addColumn calls. The types must match the columns exactly, which is why
    // the colours are wrapped in quint32: a bare literal would be an int.
    const auto row = [](const QString& skin, const char* section) -> QTestData& {
        return QTest::addRow("%s %s", qPrintable(skin), section) << skin << QString::fromLatin1(section);
    };
    row(deri, "PANEL") << quint32(0xFFFFFF) << 50 << 100
                       << QStringLiteral("14671839;8421504;99;0;0;8421504;8421504;0;0;0") << 0;
    row(deri, "TOOLBAR") << quint32(0xFFFFFF) << 50 << 100
                         << QStringLiteral("11974068;9474192;44;0;0;9474192;7566195;6;0;0;7566195;11776432;48;0;0;"
                                           "11776432;11776432;0;0;0")
                         << 0;
    // The shares add up to 38 + 9 + 63 = 110, so this stored gradient runs beyond its extent and
    // needs the cut at the end that the parseGradient table describes.
    row(deri, "BUTTON") << quint32(15724527) << 50 << 100
                        << QStringLiteral("16777215;10790052;38;0;0;10790052;7895160;9;0;0;7895160;13948116;63;0;0;"
                                          "13948116;13948116;0;0;0")
                        << 0;
    row(mavi, "PANEL") << quint32(15259846) << 0 << 100
                       << QStringLiteral("15457477;11572070;15;0;0;11572070;14138252;84;0;0;14138252;14138252;0;0;0")
                       << 0;
    row(mavi, "TOOLBAR") << quint32(15259846) << 0 << 100
                         << QStringLiteral("13872773;9926225;14;0;0;9926225;13478512;85;0;0;13478512;13478512;0;0;0")
                         << 0;
    row(mavi, "BUTTON") << quint32(15724527) << 30 << 100
                        << QStringLiteral("14865090;10255947;28;0;0;10255947;16441519;70;0;0;16441519;16441519;0;0;0")
                        << 0;
    // In these three wood sections the gradient and image shares add up to 100: 50 + 50, 30 + 70
    // and 0 + 100.
    row(ahsap, "PANEL") << quint32(0xFFFFFF) << 0 << 50
                        << QStringLiteral("9817827;1917539;99;0;0;1917539;1917539;0;0;0") << 50;
    row(ahsap, "TOOLBAR") << quint32(0xFFFFFF) << 0 << 30
                          << QStringLiteral("9817827;1917539;99;0;0;1917539;1917539;0;0;0") << 70;
    row(ahsap, "BUTTON") << quint32(1329788) << 0 << 0 << QString() << 100;
    // The GLOBALINFO rows keep a gradient string although its share is 0, so a stored string alone
    // does not mean that a gradient is in use. Their colours return in engineColours: 9935003 is
    // 0x97989B, which reads as 9B, 98, 97.
    row(deri, "GLOBALINFO") << quint32(9935003) << 0 << 0 << QStringLiteral("14671839;9935003;100;0;0") << 0;
    row(mavi, "GLOBALINFO") << quint32(14070917) << 0 << 0 << QStringLiteral("16444120;14070917;100;0;0") << 0;
    row(ahsap, "GLOBALINFO") << quint32(5735325) << 0 << 0 << QStringLiteral("9817827;5735325;100;0;0") << 0;
}

void TestSkinData::sectionValues()
{
    QFETCH(QString, skin);
    QFETCH(QString, section);
    QFETCH(quint32, colour);
    QFETCH(int, transparency);
    QFETCH(int, gradientShare);
    QFETCH(QString, gradient);
    QFETCH(int, imageShare);
    const Skin* s = findBuiltinSkin(skin);
    QVERIFY(s);
    const SkinSection* sec = s->section(section);
    QVERIFY(sec);
    QCOMPARE(sec->normal.colour, colour);
    QCOMPARE(sec->normal.transparency, transparency);
    QCOMPARE(sec->normal.gradientPercent, gradientShare);
    // Compares the raw text and not the parsed stops, so even a rewrite that gives the same
    // gradient fails here.
    QCOMPARE(sec->normal.gradientData, gradient);
    QCOMPARE(sec->normal.imagePercent, imageShare);
}

void TestSkinData::engineColours_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<QColor>("fixed");
    QTest::addColumn<QColor>("label");
    QTest::newRow("Deri Kaplama") << QStringLiteral("Deri Kaplama") << QColor(0x9B, 0x98, 0x97) << QColor(Qt::white);
    QTest::newRow("Mavi Plastik") << QStringLiteral("Mavi Plastik") << QColor(0x85, 0xB4, 0xD6)
                                  << QColor(0xA9, 0xDC, 0xFF);
    QTest::newRow("Ahşap") << QStringLiteral("Ahşap") << QColor(0x9D, 0x83, 0x57) << QColor(0xFF, 0xE7, 0xBA);
}

void TestSkinData::engineColours()
{
    QFETCH(QString, skin);
    QFETCH(QColor, fixed);
    QFETCH(QColor, label);
    const Skin* s = findBuiltinSkin(skin);
    QVERIFY(s);
    QCOMPARE(s->globalColour(), fixed);
    QCOMPARE(s->labelTextColour(), label);
    // The grid is black on white in each of the skins, so these two need no column in the table.
    QCOMPARE(s->gridBackground(), QColor(Qt::white));
    QCOMPARE(s->gridText(), QColor(Qt::black));
}

void TestSkinData::texturesOfTheTexturedSkinsOnly()
{
    const Skin* deri = findBuiltinSkin(QStringLiteral("Deri Kaplama"));
    const Skin* ahsap = findBuiltinSkin(QStringLiteral("Ahşap"));
    const Skin* mavi = findBuiltinSkin(QStringLiteral("Mavi Plastik"));
    QCOMPARE(deri->texture, Texture::Leather);
    QCOMPARE(ahsap->texture, Texture::Wood);
    QCOMPARE(mavi->texture, Texture::None);
    QVERIFY(textureOf(Texture::None).isNull());

    // Leather is grey; wood is brown (red over green over blue).
    const QImage leather = leatherTexture(), wood = woodTexture();
    QVERIFY(!leather.isNull() && !wood.isNull());
    // Summed over the whole image, because single pixels of the grain may break the order of the
    // channels. 64 bits keep the sums from overflowing.
    qint64 r = 0, g = 0, b = 0;
    for (int y = 0; y < wood.height(); ++y)
        for (int x = 0; x < wood.width(); ++x) {
            const QRgb p = wood.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    QVERIFY(r > g && g > b);
    // The points must lie inside the image, so the leather tile has to be at least 201 wide and
    // 251 high. A difference of up to 4 between red and blue still counts as grey.
    for (const QPoint& at : {QPoint(0, 0), QPoint(37, 91), QPoint(200, 250)}) {
        const QColor c = leather.pixelColor(at);
        QVERIFY(qAbs(c.red() - c.blue()) <= 4);
    }

    // The style sheets of the textured skins paint their texture, Mavi Plastik's none.
    const QString background = QStringLiteral("background-image: url(");
    QVERIFY(buildStyleSheet(*deri).contains(background));
    QVERIFY(buildStyleSheet(*ahsap).contains(background));
    QVERIFY(!buildStyleSheet(*mavi).contains(background));
    QVERIFY(texturePath(*mavi, 50).isEmpty());
    // The path leads to an image file that already carries the opacity in its alpha channel: 50 %
    // of 255 is 127.5, expected as 128. The size must stay that of the original tile.
    const QImage written(texturePath(*ahsap, 50));
    QCOMPARE(written.size(), wood.size());
    QCOMPARE(qAlpha(written.pixel(10, 10)), 128);
}

void TestSkinData::texturesTileSeamlessly_data()
{
    QTest::addColumn<QImage>("texture");
    QTest::newRow("leather") << leatherTexture();
    QTest::newRow("wood") << woodTexture();
}

void TestSkinData::texturesTileSeamlessly()
{
    // Across the seam of two tiles the step is no larger than between neighbours inside one.
    QFETCH(QImage, texture);
    const auto grey = [&texture](int x, int y) { return qGray(texture.pixel(x, y)); };
    // Adds up the brightness steps between two neighbouring columns and two neighbouring rows.
    // With seam set they are the last and the first, which meet when tiles are laid side by side;
    // otherwise they are the two in the middle. Both cases sum the same number of pixel pairs, so
    // the totals can be compared directly.
    const auto step = [&](bool seam) {
        qint64 sum = 0;
        const int w = texture.width(), h = texture.height();
        for (int y = 0; y < h; ++y)
            sum += seam ? qAbs(grey(w - 1, y) - grey(0, y)) : qAbs(grey(w / 2 - 1, y) - grey(w / 2, y));
        for (int x = 0; x < w; ++x)
            sum += seam ? qAbs(grey(x, h - 1) - grey(x, 0)) : qAbs(grey(x, h / 2 - 1) - grey(x, h / 2));
        return sum;
    };
    // The factor and the 100 leave room for grain, which differs from place to place. An inner sum
    // of 1000, for example, allows a seam sum below 2100.
    QVERIFY2(step(true) < 2 * step(false) + 100, qPrintable(QStringLiteral("%1 vs %2").arg(step(true)).arg(step(false))));
    // And it is a texture, not a flat colour.
    QSet<QRgb> colours;
    // One row, a third of the way down, is enough to tell a grain from a flat fill.
    for (int x = 0; x < texture.width(); ++x)
        colours.insert(texture.pixel(x, texture.height() / 3));
    QVERIFY(colours.size() > 10);
}

void TestSkinData::fillMixesColourGradientTextureAndTransparency()
{
    const Skin* deri = findBuiltinSkin(QStringLiteral("Deri Kaplama"));
    const Skin* ahsap = findBuiltinSkin(QStringLiteral("Ahşap"));
    const Skin* mavi = findBuiltinSkin(QStringLiteral("Mavi Plastik"));

    // Half see-through over a leather form: the full gradient with the leather at half.
    Fill f = composeFill(*deri, deri->section(QStringLiteral("PANEL"))->normal);
    // The 50 comes from the section's transparency, as its image share is 0. The wood panel below
    // reaches the same 50 by its image share, with no transparency.
    QCOMPARE(f.textureOpacity, 50);
    QCOMPARE(f.background, ::parseGradient(deri->section(QStringLiteral("PANEL"))->normal.gradientData));

    // Half gradient, half wood: the gradient mixed half with the white colour.
    f = composeFill(*ahsap, ahsap->section(QStringLiteral("PANEL"))->normal);
    QCOMPARE(f.textureOpacity, 50);
    // The stored 9817827 is 0x95CEE3, so its red is 227; halfway to white that becomes 241.
    QCOMPARE(f.background.first().colour, mixColours(Qt::white, skinColour(9817827), 0.5));

    // Bare wood.
    QCOMPARE(composeFill(*ahsap, ahsap->section(QStringLiteral("BUTTON"))->normal).textureOpacity, 100);

    // No texture: 30 % of the flat form colour mixed into the gradient.
    f = composeFill(*mavi, mavi->section(QStringLiteral("BUTTON"))->normal);
    QCOMPARE(f.textureOpacity, 0);
    // The third argument is the weight of the second colour, so swapping the two colours would
    // keep only 30 % of the gradient. For red, 194 and 198 give 0.7 * 194 + 0.3 * 198 = 195.2
    // before rounding.
    QCOMPARE(f.background.first().colour, mixColours(skinColour(14865090), skinColour(15259846), 0.3));

    // Fully see-through draws nothing, unless asked to be opaque.
    const SectionLook& check = mavi->section(QStringLiteral("CHECKBOX"))->normal;
    QVERIFY(composeFill(*mavi, check).transparent);
    QVERIFY(!composeFill(*mavi, check, true).transparent);
}

void TestSkinData::disabledTextReads_data()
{
    QTest::addColumn<int>("skin");
    // Rows carry the index into builtinSkins(), so a skin added to the list is tested without a
    // change here.
    for (int i = 0; i < builtinSkins().size(); ++i)
        QTest::newRow(qPrintable(builtinSkins()[i].name)) << i;
}

// Every disabled caption colour the skins write stands out by at least 3:1 from what it stands
// on: its control's own look, or the panel through a clear one (the disabled "İlleri Göster"
// was 2:1 on the wood).
void TestSkinData::disabledTextReads()
{
    QFETCH(int, skin);
    const Skin& s = builtinSkins()[skin];
    // Reduces a section to one colour, halfway between the first and last stop. A transparent fill
    // gives an invalid colour, which tells the caller to look at the panel behind. The section
    // must exist, as the pointer is used unchecked; everySkinHasTheWindowsSections tests for that.
    const auto mainColour = [&](const QString& section) {
        // A button shows the face its text reads on.
        const Fill f = section == QLatin1String("BUTTON") ? buttonFill(s, *s.section(section))
                                                          : composeFill(s, s.section(section)->normal);
        return f.transparent ? QColor() : mixColours(f.background.first().colour, f.background.last().colour, 0.5);
    };
    const QColor panel = mainColour(QStringLiteral("PANEL"));
    // Captures the object name and the text colour. It matches only rules whose body is a single
    // colour in six lower-case hex digits with exactly this spacing, so a change to the layout
    // that buildStyleSheet writes needs a change here too.
    static const QRegularExpression rule(QStringLiteral("#(\\w+):disabled[^{]*\\{ color: (#[0-9a-f]{6}); \\}"));
    int found = 0;
    // The count is raised in the loop header, so a rule skipped by continue is counted as well.
    for (auto it = rule.globalMatch(buildStyleSheet(s)); it.hasNext(); ++found) {
        const QRegularExpressionMatch m = it.next();
        // The title bar's close button shows a picture, never a caption.
        if (m.captured(1) == QLatin1String("sSpeedButton1"))
            continue;
        const QColor own = mainColour(sectionOf(m.captured(1)));
        const QColor ground = own.isValid() ? own : panel;
        const QColor colour(m.captured(2));
        QVERIFY2(contrastRatio(colour, ground) >= 3.0, qPrintable(QStringLiteral("%1: %2 on %3, %4")
                                                                      .arg(m.captured(1), colour.name(), ground.name())
                                                                      .arg(contrastRatio(colour, ground))));
    }
    // Without this the test would pass with nothing compared if the pattern matched no rule.
    QVERIFY(found > 0);
}

void TestSkinData::hoverShows_data()
{
    // Reuses the other table, so both tests depend on its column being called "skin" and holding
    // an index.
    disabledTextReads_data();
}

// Pointing at a button changes its look visibly in every skin (the wood's own hot look was a
// 2.7 % change).
void TestSkinData::hoverShows()
{
    QFETCH(int, skin);
    const Skin& s = builtinSkins()[skin];
    const SkinSection* button = s.section(QStringLiteral("BUTTON"));
    QVERIFY(button);
    const auto colourOf = [&](const Fill& f) { return shownColour(s, f); };
    // Asked to be opaque, so that a button which is see-through at rest still gives a colour to
    // compare with.
    const Fill normal = composeFill(s, button->normal, true);
    const Fill hot = hotFill(s, *button);
    // Equal colours have a ratio of 1. A change of 2.7 % is about 1.027 and fails; 1.1 asks for
    // roughly a tenth.
    QVERIFY2(contrastRatio(colourOf(hot), colourOf(normal)) >= 1.1,
             qPrintable(QStringLiteral("%1 over %2").arg(colourOf(hot).name(), colourOf(normal).name())));
}

// Supplies main and runs the slots in the order they are declared. The moc output is included
// after it because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestSkinData)
#include "tst_skindata.moc"
