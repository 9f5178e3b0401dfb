#pragma once

// Colours the markers in an editing box as they are typed: each marker that
// the preview acts on, and the font and title markers, in a colour of its own.
// A colour marker is tinted with its colour. Every fault that the marker
// scanner finds is underlined where the scanner finds it, in the colour of
// its severity, with the scanner's message, as the checks report it; a fault
// that points at a place rather than at characters underlines the character
// there (the last one at the end of a block). Once the box has a dictionary
// every misspelt word is underlined too, in a colour of its own; toolTipAt
// tells why.

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <array>
#include <memory>
#include <optional>

enum class FaultSeverity;
class LanguageDictionary;
class QTextBlock;
class QTextDocument;
struct WordSpan;

class MarkupHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit MarkupHighlighter(QTextDocument *document);
    ~MarkupHighlighter() override;

    // The dictionary whose misspelt words are underlined; without one, or
    // with one that is not available, no word is. The document is coloured
    // again.
    void setDictionary(std::shared_ptr<const LanguageDictionary> dictionary);
    const std::shared_ptr<const LanguageDictionary> &dictionary() const { return m_dictionary; }
    // The checks switched off by name, as a project switches them off: the
    // faults of those among the marker checks are neither underlined nor
    // told, and with "spelling" among them no word is spelt.
    void setSwitchedOff(const QStringList &checks);

    // Spells and colours the whole document again, as after a word was added
    // to the dictionary's personal list: each block as it is about to be
    // shown (waiting tells).
    void recheckSpelling();

    // A block that has not been coloured since its text last changed, or
    // since the spelling changed, waits until it is shown: what shows the
    // document colours the blocks it is about to show with colourWaiting.
    // While colouring is held, changes of the document colour nothing: a
    // long write, such as a load, goes in with only what is shown coloured
    // once the hold ends.
    void holdColouring(bool hold);
    bool isWaiting(const QTextBlock &block) const;
    // Colours the block if it waits.
    void colourBlock(const QTextBlock &block);
    // Colours the waiting blocks from block on that the document's layout
    // gives height pixels at least.
    void colourWaiting(QTextBlock block, qreal height);

    // A word of the document: where it starts, its length, and its text.
    struct Word
    {
        int position = 0;
        int length = 0;
        QString text;
    };
    // The misspelt word that holds the document position or ends there, as
    // last underlined.
    std::optional<Word> misspeltWordAt(int position) const;

    // Why the characters at the document position are underlined, one
    // reason a line; empty where nothing is. Meant for the editing box's
    // tool tip event, ahead of the box's own tool tip.
    QString toolTipAt(int position) const;
    // Everything that is underlined, marker faults and misspelt words, one
    // line each in document order: where it starts, counted from 1, its
    // characters and why it is underlined; the marker faults of lines not
    // coloured yet too, their misspelt words once they are. Meant for the
    // editing box's accessible description. The first limit of them, or all
    // when limit is negative.
    QStringList faults(qsizetype limit = -1) const;

    // Where a document position stands in the text of its block.
    static qsizetype offsetInBlock(const QTextBlock &block, int position);
    // The colour of the underline of a misspelt word; marker faults have
    // others.
    static QColor misspeltColour();
    // The colour of the underline of a marker fault of that severity.
    static QColor faultColour(FaultSeverity severity);

signals:
    // Blocks wait to be coloured: what shows the document should colour
    // those it shows.
    void waiting();

protected:
    // A block keeps the markers and faults it was last coloured with, so that
    // after a key only the part around the change is read again.
    void highlightBlock(const QString &text) override;

private:
    struct BlockContext;
    class BlockMarkers;

    // The document changed from position on: the paragraphs before it that
    // may see the change after them are kept to be looked at once the edit
    // is over; while colouring is held, the first change is kept.
    void takeChange(int from, int removed, int added);
    // Once an edit is over, the paragraphs kept by takeChange whose markers
    // see a change after them are coloured again.
    void colourReaching();
    // Colours the block again, and on while what it hands on changes.
    void recolour(const QTextBlock &block);
    // How many characters of the blocks before block's end the walk is
    // inside a marker with there, found where it is not known.
    int carryOf(const QTextBlock &block) const;
    // What stands around block that its markers are found with.
    BlockContext contextOf(const QTextBlock &block) const;
    // From position on, what each block hands on to the next is found again.
    void forgetCarries(int position);
    // The block's data as the last colouring left it, when it was made from
    // the text the block holds now, with the same around it, in the
    // highlighter's generation; else nothing.
    const BlockMarkers *currentData(const QTextBlock &block) const;
    // The block's markers and faults found afresh, without colouring it; its
    // misspelt words too when spell is set.
    BlockMarkers readBlock(const QTextBlock &block, bool spell) const;

    // The dictionary that words are spelt with, none while spelling is
    // switched off.
    const LanguageDictionary *speller() const;
    bool isSwitchedOff(QStringView check) const;

    // The format of a colour marker of that tint, made once and shared by
    // every marker of the same tint; valid until the next call.
    const QTextCharFormat &colourFormat(QRgb tint);
    // format underlined in colour, made once and shared by every stretch
    // of the same format and underline; valid until the next call.
    const QTextCharFormat &underlinedFormat(const QTextCharFormat &format, const QColor &colour);
    // Why a misspelt word of a block's text is underlined.
    QString misspeltReason(const WordSpan &word, const QString &text) const;

    // One shared format for each kind of marker, so that a block's formats
    // are a handful of shared ones however many markers it has; a colour
    // marker's adds its tint to the one for colour.
    std::array<QTextCharFormat, 5> m_formats;
    QHash<QRgb, QTextCharFormat> m_colourFormats;
    struct Underlined
    {
        QTextCharFormat plain;
        QColor colour;
        QTextCharFormat underlined;
    };
    QList<Underlined> m_underlined;
    std::shared_ptr<const LanguageDictionary> m_dictionary;
    // Counts the changes of spelling: a block coloured in another one waits.
    int m_generation = 0;
    bool m_held = false;
    QStringList m_switchedOff;
    QMetaObject::Connection m_changes;
    QMetaObject::Connection m_edits;
    // Where the paragraphs that takeChange kept begin.
    QList<int> m_reaching;
    // The first position changed while colouring was held.
    int m_heldFrom = 0;
    // Set while the highlighter colours: the changes of format it makes are
    // no changes of the text.
    bool m_colouring = false;
};
