// The lines an editing box shows a marked-up text in, without a box: where
// they break, the mapping between text offsets and document positions, and
// the breaks brought up to date after edits.

#include "markup/VisualLines.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

using Breaks = QList<qsizetype>;

namespace {

// The document an editing box holds for text: a separator, here '|', after
// each break.
QString documentOf(const QString &text, const Breaks &breaks)
{
    QString document = text;
    for (qsizetype i = breaks.size() - 1; i >= 0; --i)
        document.insert(breaks[i], u'|');
    return document;
}

// Pieces that random texts and edits are made of: every kind of marker, a
// marker cut short, escapes that begin none, and plain letters.
const QStringList Pieces = {
    u"\\n<br>\\n"_s, u"\\n<p>\\n"_s, u"\\n<pb>\\n"_s, u"\\n<jc>\\n"_s, u"\\n<dc=1,2,3>\\n"_s,
    u"\\n<BR>\\n"_s, u"\\n<br>"_s,   u"\\n"_s,        u"<br>\\n"_s,    u"ab"_s,
    u"x"_s,          u"\\"_s,        u"n"_s,          u"\r"_s,         u"word "_s,
};

// Whether two lists of breaks are equal, compared element by element: an
// emptied list and an empty one must compare without their storage.
bool sameBreaks(const Breaks &a, const Breaks &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

QString randomText(QRandomGenerator &random, int pieces)
{
    QString text;
    for (int i = 0; i < pieces; ++i)
        text += Pieces[random.bounded(int(Pieces.size()))];
    return text;
}

} // namespace

class TestVisualLines : public QObject
{
    Q_OBJECT

private slots:
    void breaksOf_data();
    void breaksOf();
    void mapping_data();
    void mapping();
    void updateAfterEdits();
};

void TestVisualLines::breaksOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Breaks>("breaks");

    QTest::newRow("empty") << QString() << Breaks{};
    QTest::newRow("no marker") << u"plain text"_s << Breaks{};
    QTest::newRow("line break in the middle") << u"ab\\n<br>\\ncd"_s << Breaks{10};
    QTest::newRow("each kind") << u"\\n<br>\\n\\n<p>\\nx\\n<pb>\\n"_s << Breaks{8, 15, 24};
    QTest::newRow("at the end") << u"ab\\n<p>\\n"_s << Breaks{9};
    QTest::newRow("justification and colour end no line")
        << u"\\n<jl>\\n\\n<dc=1,2,3>\\nab"_s << Breaks{};
    QTest::newRow("upper case is no marker") << u"a\\n<BR>\\nb"_s << Breaks{};
    QTest::newRow("cut short at the end") << u"ab\\n<br>"_s << Breaks{8};
    QTest::newRow("CR is the text's own") << u"a\rb"_s << Breaks{};
}

void TestVisualLines::breaksOf()
{
    QFETCH(QString, text);
    QFETCH(Breaks, breaks);
    QCOMPARE(VisualLines::breaksOf(text), breaks);
    QCOMPARE(VisualLines(text).breaks(), breaks);
}

void TestVisualLines::mapping_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << u"abc"_s;
    QTest::newRow("one") << u"ab\\n<br>\\ncd"_s;
    QTest::newRow("two in a row") << u"\\n<br>\\n\\n<br>\\n"_s;
    QTest::newRow("at both ends") << u"\\n<p>\\nab\\n<pb>\\n"_s;
    QRandomGenerator random(20);
    for (int i = 0; i < 20; ++i)
        QTest::addRow("random %d", i) << randomText(random, 40);
}

void TestVisualLines::mapping()
{
    QFETCH(QString, text);
    const VisualLines lines(text);
    const QString document = documentOf(text, lines.breaks());

    // Every document position against the document itself.
    qsizetype offset = 0;
    for (qsizetype position = 0; position <= document.size(); ++position) {
        const bool separator = position < document.size() && document[position] == u'|';
        QCOMPARE(lines.isSeparatorAt(position), separator);
        QCOMPARE(lines.textOffset(position), offset);
        if (!separator) {
            // An offset maps to the character's position, past a separator
            // that ends the line before it.
            QCOMPARE(lines.documentPosition(offset), position);
            ++offset;
        }
    }
    QCOMPARE(offset, text.size() + 1);
}

void TestVisualLines::updateAfterEdits()
{
    // Edits as a box makes them: the breaks inside the replaced stretch go
    // with it, the later ones move along, and the update of the stretch then
    // makes them those of the new text.
    QRandomGenerator random(2026);
    for (int round = 0; round < 3000; ++round) {
        QString text = randomText(random, random.bounded(30));
        VisualLines lines(text);
        for (int edit = 0; edit < 5; ++edit) {
            const qsizetype start = random.bounded(int(text.size()) + 1);
            const qsizetype removed = random.bounded(int(text.size() - start) + 1) / 2;
            const QString inserted = randomText(random, random.bounded(4));
            const qsizetype end = start + removed;

            const Breaks &old = lines.breaks();
            const qsizetype first =
                std::upper_bound(old.cbegin(), old.cend(), start) - old.cbegin();
            const qsizetype last = std::lower_bound(old.cbegin(), old.cend(), end) - old.cbegin();
            lines.replace(first, std::max(first, last), inserted.size() - removed);
            text.replace(start, removed, inserted);

            const VisualLines::Update update =
                lines.updateFor(text, start, start + inserted.size());
            lines.apply(update);
            QVERIFY2(sameBreaks(lines.breaks(), VisualLines::breaksOf(text)),
                     qPrintable(u"round %1, edit %2: %3"_s.arg(round).arg(edit).arg(text)));
            QVERIFY(lines.isCurrent(lines.updateFor(text, 0, text.size())));
        }
    }
}

QTEST_APPLESS_MAIN(TestVisualLines)
#include "test_visual_lines.moc"
