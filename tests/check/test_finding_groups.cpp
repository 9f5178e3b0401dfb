// The findings of an entry gathered as the problem list shows them: one group
// for each problem, with every place it stands, in the order of the first.

#include "check/FindingGroups.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The message is built from the word alone, so two calls with the same language and word differ
// only in field and offset, which is what the rows rely on to expect them in one group.
Finding misspelt(Language language, FindingField field, qsizetype offset, const QString &word)
{
    return {language,
            field,
            offset,
            word.size(),
            FaultSeverity::Warning,
            u"spelling"_s,
            u"\""_s + word + u"\" is not in the dictionary."_s};
}

Finding fault(Language language, qsizetype offset, const QString &check, const QString &message,
              FaultSeverity severity = FaultSeverity::Error)
{
    // Field and length stay fixed, so apart from offset two faults can differ only in language,
    // check, message or severity.
    return {language, FindingField::Body, offset, 6, severity, check, message};
}

} // namespace

class TestFindingGroups : public QObject
{
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
};

void TestFindingGroups::groups_data()
{
    QTest::addColumn<QList<Finding>>("findings");
    // Per group, the indexes of its findings in the list.
    QTest::addColumn<QList<QList<int>>>("groups");

    using L = Language;
    const auto body = FindingField::Body;
    QTest::newRow("none") << QList<Finding>{} << QList<QList<int>>{};
    // Index 3 stands in the title and still joins 0 and 2: neither field nor offset separates
    // places. Group {0, 2, 3} precedes {1} because its first finding comes first.
    QTest::newRow("one word, three places")
        << QList{misspelt(L::Italian, body, 0, u"the"_s), misspelt(L::Italian, body, 9, u"cat"_s),
                 misspelt(L::Italian, body, 20, u"the"_s),
                 misspelt(L::Italian, FindingField::Title, 4, u"the"_s)}
        << QList<QList<int>>{{0, 2, 3}, {1}};
    QTest::newRow("the same word in two languages")
        << QList{misspelt(L::French, body, 0, u"the"_s), misspelt(L::German, body, 0, u"the"_s)}
        << QList<QList<int>>{{0}, {1}};
    // All four share one message. Index 1 is set apart by its check and index 3 by its severity,
    // which leaves 0 and 2 together.
    QTest::newRow("the same fault typed twice")
        << QList{fault(L::English, 0, u"marker-case"_s, u"Capitals."_s),
                 fault(L::English, 9, u"unknown-marker"_s, u"Capitals."_s),
                 fault(L::English, 20, u"marker-case"_s, u"Capitals."_s),
                 fault(L::English, 30, u"marker-case"_s, u"Capitals."_s, FaultSeverity::Warning)}
        << QList<QList<int>>{{0, 2}, {1}, {3}};
    QTest::newRow("messages that differ")
        << QList{fault(L::English, 0, u"marker-case"_s, u"\"\\n<JL>\\n\" is in capitals."_s),
                 fault(L::English, 9, u"marker-case"_s, u"\"\\n<JC>\\n\" is in capitals."_s)}
        << QList<QList<int>>{{0}, {1}};
}

void TestFindingGroups::groups()
{
    QFETCH(QList<Finding>, findings);
    QFETCH(QList<QList<int>>, groups);

    const QList<FindingGroup> made = groupFindings(findings);
    // A failed QCOMPARE returns from the test here, so groups.at(g) below cannot run past the
    // expected list.
    QCOMPARE(made.size(), groups.size());
    for (qsizetype g = 0; g < made.size(); ++g) {
        QList<Finding> expected;
        for (int index : groups.at(g))
            expected.append(findings.at(index));
        QCOMPARE(made.at(g).places, expected);
        // Calling first() on expected needs at least one index in each expected group, which a new
        // row must keep to.
        QCOMPARE(made.at(g).first(), expected.first());
        // Compares each pair both ways, including a group with itself: a key must equal itself and
        // differ from that of any other group in the row.
        for (qsizetype other = 0; other < made.size(); ++other)
            QCOMPARE(made.at(g).key() == made.at(other).key(), g == other);
    }
}

QTEST_GUILESS_MAIN(TestFindingGroups)
#include "test_finding_groups.moc"
