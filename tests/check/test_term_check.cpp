// The term check: a glossary's English terms found in English, whole words
// in any letter case across markers, and each translation with a rule for
// the term holding that language's term, through checkEntry as every caller
// runs it.

#include "check/CheckEntry.h"
#include "check/CheckNames.h"
#include "check/Glossary.h"
#include "check/SchemaFileCheck.h"
#include "check/TermCheck.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The doubled backslash makes each \n two literal characters, a backslash and an n, not a line
// break. The markers are thus plain text inside the titles and bodies.
const QString Jc = u"\\n<jc>\\n"_s;
const QString Br = u"\\n<br>\\n"_s;
const QString Red = u"\\n<dc=255,0,0>\\n"_s;

// The glossary of the rows: English, French, German, Italian.
Glossary glossary()
{
    const auto term = [](const QString &english, const QString &french, const QString &german,
                         const QString &italian) {
        GlossaryTerm t;
        t.english = english;
        // The slots follow the order of the languages, with English first. That slot stays empty
        // because the term's English is held in its own field.
        t.translations = {QString(), french, german, italian};
        return t;
    };
    // The order counts: termsUsedInGlossaryOrder expects these positions as numbers (sword 0, Dark
    // Tower 1, mana 2, key 3), and the row "two terms" expects its findings in this order. Add new
    // terms at the end.
    return Glossary({
        term(u"sword"_s, u"épée"_s, u"Schwert"_s, u"spada"_s),
        term(u"Dark Tower"_s, u"Tour sombre"_s, u"Dunkler Turm"_s, u"Torre oscura"_s),
        term(u"mana"_s, QString(), u"Mana"_s, QString()), // no French rule
        term(u"key"_s, u"touche"_s, QString(), QString()),
    });
}

// "check field offset+length: message" of each French finding.
QStringList frenchTerms(const QList<Finding> &findings)
{
    QStringList described;
    for (const Finding &finding : findings) {
        // checkEntry also returns findings of other checks and languages. Dropping them here lets
        // a row list only what the term check says of the French.
        if (finding.language != Language::French || finding.check != CrossChecks::Term)
            continue;
        // Severity and message go in through one arg() call, so a percent sign followed by a digit
        // inside the message would not be taken for a placeholder.
        described.append(
            u"%1 %2+%3 %4: %5"_s.arg(finding.field == FindingField::Title ? u"title"_s : u"body"_s)
                .arg(finding.offset)
                .arg(finding.length)
                .arg(severityName(finding.severity), finding.message));
    }
    return described;
}

} // namespace

class TestTermCheck : public QObject
{
    Q_OBJECT

private slots:
    void terms_data();
    void terms();
    void noGlossaryNoTermCheck();
    void termsUsedInGlossaryOrder();
    void termOfNoWordIsNeverFound();
};

void TestTermCheck::terms_data()
{
    // Each row must stream its values in this column order, while terms() fetches them by these
    // names.
    QTest::addColumn<QString>("englishTitle");
    QTest::addColumn<QString>("englishBody");
    QTest::addColumn<QString>("frenchTitle");
    QTest::addColumn<QString>("frenchBody");
    QTest::addColumn<QStringList>("expected");

    // The text starts at the severity, so a row only puts field, offset and length in front of it.
    const QString swordMissing =
        u"warning: French has no 'épée' where English has 'sword', as the glossary asks."_s;
    const QString towerMissing = u"warning: French has no 'Tour sombre' where English has "
                                 u"'Dark Tower', as the glossary asks."_s;

    QTest::newRow("kept") << u"T"_s << u"Take the sword."_s << u"T"_s << u"Prends l'épée."_s
                          << QStringList();
    // The finding covers the whole French text, as there is no place to point at for an absent
    // term: "Prends la lame." is 15 characters, hence 0+15. The lengths in the other rows are
    // counted the same way.
    QTest::newRow("missing") << u"T"_s << u"Take the sword."_s << u"T"_s << u"Prends la lame."_s
                             << QStringList{u"body 0+15 "_s + swordMissing};
    // Case is ignored for accented letters too, É matching é, and the apostrophe of "L'" ends a
    // word, so ÉPÉE stands as a whole word.
    QTest::newRow("any letter case")
        << u"T"_s << u"The SWORD is here."_s << u"T"_s << u"L'ÉPÉE est là."_s << QStringList();
    QTest::newRow("missing in any letter case")
        << u"T"_s << u"The Sword."_s << u"T"_s << u"La lame."_s
        << QStringList{u"body 0+8 "_s + swordMissing};
    QTest::newRow("inflected form holds it") << u"T"_s << u"Two swords? No: one sword."_s << u"T"_s
                                             << u"Deux épées ? Non : une épée."_s << QStringList();
    QTest::newRow("not a whole word in English") << u"T"_s << u"A swordsman and a broadsword."_s
                                                 << u"T"_s << u"Un bretteur."_s << QStringList();
    // The whole-word rule holds on the French side as well: "contreépée" contains the letters of
    // the term but does not satisfy it.
    QTest::newRow("inside another word of the translation is no hold")
        << u"T"_s << u"The sword."_s << u"T"_s << u"Le contreépée."_s
        << QStringList{u"body 0+14 "_s + swordMissing};
    // Two blanks between the words of a term count as one gap.
    QTest::newRow("two words") << u"T"_s << u"Go to the Dark Tower."_s << u"T"_s
                               << u"Va à la tour  sombre."_s << QStringList();
    QTest::newRow("two words missing")
        << u"T"_s << u"Go to the dark tower."_s << u"T"_s << u"Va à la tour noire."_s
        << QStringList{u"body 0+19 "_s + towerMissing};
    // No blank stands beside the marker, so the marker itself has to part "Dark" from "Tower" for
    // the term to be found.
    QTest::newRow("across a marker in English")
        << u"T"_s << u"The Dark"_s + Red + u"Tower"_s << u"T"_s << u"La tour."_s
        << QStringList{u"body 0+8 "_s + towerMissing};
    QTest::newRow("across a line break and a blank in English")
        << u"T"_s << u"The Dark "_s + Br + u" Tower"_s << u"T"_s << u"La tour."_s
        << QStringList{u"body 0+8 "_s + towerMissing};
    QTest::newRow("across a marker in the translation")
        << u"T"_s << Jc + u"The Dark Tower"_s << u"T"_s << Jc + u"La Tour"_s + Red + u"sombre"_s
        << QStringList();
    // A comma between the two words breaks the term, unlike a blank or a marker.
    QTest::newRow("words apart by a sign are not the term")
        << u"T"_s << u"It is dark, tower of the night."_s << u"T"_s << u"Il fait noir."_s
        << QStringList();
    QTest::newRow("no French rule")
        << u"T"_s << u"Mana flows."_s << u"T"_s << u"Le flux coule."_s << QStringList();
    QTest::newRow("each term once") << u"T"_s << u"A sword, a sword, a sword."_s << u"T"_s
                                    << u"Une lame."_s << QStringList{u"body 0+9 "_s + swordMissing};
    // The sword comes first although "key" stands earlier in the English: findings follow the
    // glossary, not the text.
    QTest::newRow("two terms") << u"T"_s << u"Press a key for the sword."_s << u"T"_s
                               << u"Appuie."_s
                               << QStringList{
                                      u"body 0+7 "_s + swordMissing,
                                      u"body 0+7 warning: French has no 'touche' where English "
                                      u"has 'key', as the glossary asks."_s};
    QTest::newRow("in a title") << u"The Sword"_s << u"Body."_s << u"La lame"_s << u"Corps."_s
                                << QStringList{u"title 0+7 "_s + swordMissing};
    QTest::newRow("title kept") << u"The Sword"_s << u"Body."_s << u"L'épée"_s << u"Corps."_s
                                << QStringList();
    // Title and body are checked apart, so the "épée" in the French body does not make up for its
    // absence from the title.
    QTest::newRow("title term is looked for in the title")
        << u"The Sword"_s << u"Body."_s << u"La lame"_s << u"Une épée."_s
        << QStringList{u"title 0+7 "_s + swordMissing};
    // A body of nothing but a marker has no text to hold a term, and the term check stays silent
    // instead of adding a finding of its own.
    QTest::newRow("empty translation is empty-translation's")
        << u"T"_s << u"The sword."_s << u"T"_s << Br << QStringList();
    QTest::newRow("empty title is empty-title's")
        << u"Sword"_s << u"Body."_s << u" "_s << u"Corps."_s << QStringList();
    QTest::newRow("a marker's letters are no word")
        << u"T"_s << u"\\n<dc=1,2,3>\\n"_s << u"T"_s << u"Texte."_s << QStringList();
}

void TestTermCheck::terms()
{
    QFETCH(QString, englishTitle);
    QFETCH(QString, englishBody);
    QFETCH(QString, frenchTitle);
    QFETCH(QString, frenchBody);
    QFETCH(QStringList, expected);

    SchemaDocument document;
    document.fontName = u"SmallFont10"_s;
    // Only English and French are filled in. German and Italian keep the state a new document
    // gives them.
    document.entry(Language::English) = {englishTitle, englishBody};
    document.entry(Language::French) = {frenchTitle, frenchBody};
    const Glossary terms = glossary();
    QCOMPARE(frenchTerms(checkEntry(document, nullptr, &terms)), expected);
}

void TestTermCheck::noGlossaryNoTermCheck()
{
    // Both the title and the body lack the French term, so a run with a filled glossary has
    // something to report in each.
    SchemaDocument document;
    document.entry(Language::English) = {u"Sword"_s, u"The sword."_s};
    document.entry(Language::French) = {u"Lame"_s, u"La lame."_s};
    QCOMPARE(frenchTerms(checkEntry(document)), QStringList());
    // A glossary without terms must act just like passing none.
    const Glossary empty;
    QCOMPARE(frenchTerms(checkEntry(document, nullptr, &empty)), QStringList());
    // German has a rule too, and is as empty as the document left it.
    const Glossary terms = glossary();
    const QList<Finding> findings = checkEntry(document, nullptr, &terms);
    QVERIFY(std::none_of(findings.cbegin(), findings.cend(), [](const Finding &finding) {
        return finding.language == Language::German && finding.check == CrossChecks::Term;
    }));
    // One finding for the title and one for the body. This also shows that the empty results above
    // came from the glossary and not from the texts.
    QCOMPARE(frenchTerms(findings).size(), 2);
}

void TestTermCheck::termsUsedInGlossaryOrder()
{
    const Glossary terms = glossary();
    // The result holds glossary positions in rising order, though "key" opens the text, and lists
    // 3 once although the word occurs twice. Position 2, mana, is absent from the text.
    QCOMPARE(termsUsed(u"A key, the DARK tower and a sword; a key.", terms),
             (QList<qsizetype>{0, 1, 3}));
    // One word of a two-word term is not a use of it.
    QCOMPARE(termsUsed(u"Dark", terms), QList<qsizetype>());
    // Blank, marker and blank together form a single gap between the words, whereas the other
    // words between them in the next line break the term.
    QVERIFY(holdsTerm(u"la Tour \\n<br>\\n sombre", u"tour sombre"));
    QVERIFY(!holdsTerm(u"la Tour noire et sombre", u"tour sombre"));
}

void TestTermCheck::termOfNoWordIsNeverFound()
{
    GlossaryTerm number;
    // A term of digits alone contains no word to look for, so it is not found even where the text
    // has the very same characters.
    number.english = u"42"_s;
    number.translations = {QString(), u"quarante-deux"_s, QString(), QString()};
    const Glossary terms({number});
    QCOMPARE(termsUsed(u"The answer is 42.", terms), QList<qsizetype>());
}

// Runs without a GUI application. The moc include after it is needed because the Q_OBJECT class is
// defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestTermCheck)
#include "test_term_check.moc"
