// The preview renderer and the change between two renderings, on QtCore
// alone: what a preview box would show, worked out without a box.

#include "preview/PreviewChange.h"
#include "preview/RenderPreview.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks two steps against fixed values: rendering markup into text with colour and alignment
// runs, and finding the one stretch that differs between two renderings or two plain texts. A
// change is a start, a count removed and a count inserted, with offsets in the rendered text, not
// in the markup. Each data-driven test gets its rows from the function of the same name ending in
// _data, which Qt Test calls first.
class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void renderingWithoutMarkerIsText();
    void laterJustificationInParagraphWins();

    void changeBetweenRenderings_data();
    void changeBetweenRenderings();
    void changeBetweenTexts_data();
    void changeBetweenTexts();
};

void TestPreview::renderingWithoutMarkerIsText()
{
    for (const QString &markup : {u""_s, u"a\\nb\\n<font=x>\\n\rc"_s}) {
        const PreviewRendering rendering = RenderPreview(markup);
        QCOMPARE(rendering.text, markup);
        QVERIFY(rendering.colours.isEmpty());
        QVERIFY(rendering.alignments.isEmpty());
        QVERIFY(!rendering.caret);
    }
}

void TestPreview::laterJustificationInParagraphWins()
{
    // Alignment runs count paragraphs, so the second one is 1. Colour runs count characters: abcd
    // and the break fill 0 to 4, so the run starts at 5 and covers the 14 characters of colour
    // text plus x, 15 in all.
    const PreviewRendering rendering =
        RenderPreview(u"\\n<jl>\\nab\\n<jr>\\ncd\\n<br>\\n\\n<jc>\\n\\n<dc=1,0,0>\\nx"_s);
    QCOMPARE(rendering.text, u"abcd\r(R:1,G:0,B:0) x"_s);
    const QList<AlignmentRun> alignments{{0, Alignment::Right}, {1, Alignment::Center}};
    QCOMPARE(rendering.alignments, alignments);
    const QList<ColourRun> colours{{5, 15, 1}};
    QCOMPARE(rendering.colours, colours);
}

void TestPreview::changeBetweenRenderings_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<PreviewChange>("change");

    QTest::newRow("same") << u"ab\\n<br>\\ncd"_s << u"ab\\n<br>\\ncd"_s << PreviewChange{5, 0, 0};
    QTest::newRow("one character typed") << u"abcd"_s << u"abXcd"_s << PreviewChange{2, 0, 1};
    // The cd at both ends is equal as text but not in colour, so it is replaced too. The first
    // marker renders as 16 characters and ab ends at 18; from there 16 of the second marker and cd
    // go, and cd comes back.
    QTest::newRow("a colour marker taken out recolours what follows")
        << u"\\n<dc=255,0,0>\\nab\\n<dc=0,0,255>\\ncd"_s << u"\\n<dc=255,0,0>\\nabcd"_s
        << PreviewChange{18, 18, 2};
    QTest::newRow("colour numbers changed")
        << u"x\\n<dc=1,2,3>\\nyz"_s << u"x\\n<dc=1,2,4>\\nyz"_s << PreviewChange{1, 16, 16};
    QTest::newRow("only an alignment changed")
        << u"\\n<jl>\\nab"_s << u"\\n<jr>\\nab"_s << PreviewChange{2, 0, 0};
}

void TestPreview::changeBetweenRenderings()
{
    QFETCH(QString, shown);
    QFETCH(QString, wanted);
    QFETCH(PreviewChange, change);
    QCOMPARE(changeBetween(RenderPreview(shown), RenderPreview(wanted)), change);
}

void TestPreview::changeBetweenTexts_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<PreviewChange>("change");

    QTest::newRow("same") << u"abc"_s << u"abc"_s << PreviewChange{3, 0, 0};
    QTest::newRow("both empty") << QString() << QString() << PreviewChange{0, 0, 0};
    QTest::newRow("filled") << QString() << u"ab"_s << PreviewChange{0, 0, 2};
    QTest::newRow("emptied") << u"ab"_s << QString() << PreviewChange{0, 2, 0};
    QTest::newRow("typed in the middle") << u"abcd"_s << u"abXcd"_s << PreviewChange{2, 0, 1};
    QTest::newRow("replaced in the middle") << u"abcd"_s << u"aXYd"_s << PreviewChange{1, 2, 2};
    QTest::newRow("cut at the end") << u"abcd"_s << u"ab"_s << PreviewChange{2, 2, 0};
    // Start and end would overlap in a repeated character: the end gives way.
    QTest::newRow("repeated character doubled") << u"aa"_s << u"aaa"_s << PreviewChange{2, 0, 1};
    QTest::newRow("repeat grown") << u"ab"_s << u"abab"_s << PreviewChange{2, 0, 2};
}

void TestPreview::changeBetweenTexts()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(PreviewChange, change);
    QCOMPARE(textChangeBetween(before, after), change);
    // Applying the change to before gives after.
    QString applied = before;
    // The text before the start is common to both, so the same offset finds the inserted part in
    // after.
    applied.replace(change.start, change.removed, after.sliced(change.start, change.inserted));
    QCOMPARE(applied, after);
}

QTEST_GUILESS_MAIN(TestPreview)
#include "test_preview.moc"
