/*
 * Parses the simulator's fault commands into a set of faults and answers queries about it. apply()
 * dispatches on the first word to helpers that check the remaining words. They set
 * per-thermocouple flags, per-relay stuck positions, the ambient failure flag or a list of
 * unreadable file targets, and each returns an empty string on success or a message for the user.
 * One FileKind table both parses file targets and lists them all in fileTargets(). describe()
 * turns the set back into lines in the words apply() accepts.
 */
#include "FaultSet.h"

namespace {

constexpr int thermocoupleCount = BoardTree::thermocoupleCount;
constexpr int relayCount = BoardTree::relayCount;
constexpr int feedbackCount = BoardTree::relayCount;

const QString closedWord = QStringLiteral("closed");
const QString openWord = QStringLiteral("open");

// The number in words[index] when it lies in 1 ... highest.
std::optional<int> numberAt(const QStringList& words, int index, int highest)
{
    // A missing word reads as an empty string, which fails toInt, and "tc 0" or "tc 4" fail the
    // range.
    bool ok = false;
    const int number = words.value(index).toInt(&ok);
    if (!ok || number < 1 || number > highest)
        return std::nullopt;
    return number;
}

struct FileKind {
    const char* word;
    FileTarget::Kind kind;
    int highest;
};

// Each entry gives the command word, the kind, and the highest number the kind accepts.
const std::array<FileKind, 3> numberedFileKinds = {{
    {"tc", FileTarget::Thermocouple, thermocoupleCount},
    {"feedback", FileTarget::Feedback, feedbackCount},
    {"relay", FileTarget::Relay, relayCount},
}};

// "ambient", or a kind and a number such as "tc 2".
std::optional<FileTarget> fileTargetOf(const QStringList& words)
{
    // "ambient" must stand alone and numbered kinds need exactly two words, so "ambient 1" and "tc
    // 2 3" are rejected.
    if (words == QStringList{QStringLiteral("ambient")})
        return FileTarget{FileTarget::Ambient, 0};
    for (const FileKind& kind : numberedFileKinds) {
        if (words.size() != 2 || words[0] != QLatin1String(kind.word))
            continue;
        if (const std::optional<int> number = numberAt(words, 1, kind.highest))
            return FileTarget{kind.kind, *number};
    }
    return std::nullopt;
}

QString outOfRange(const QString& what, int highest)
{
    // This gives, for example, "thermocouple number 1 to 3 expected".
    return QStringLiteral("%1 number 1 to %2 expected").arg(what).arg(highest);
}

}  // namespace

QString FaultSet::usage()
{
    return QStringLiteral(
        "fault open-tc N                     thermocouple N (1-3) reads open: full-scale code\n"
        "fault frozen-tc N                   thermocouple N's file stops changing\n"
        "fault stuck-relay N [closed|open]   relay N (1-6) keeps its contacts (closed if not given)\n"
        "fault ambient-fail                  the board sensor reads below its table\n"
        "fault unreadable FILE               FILE (tc N, ambient, feedback N, relay N) becomes a folder\n"
        "fault clear                         removes every fault\n");
}

QString FileTarget::describe() const
{
    switch (kind) {
    case Thermocouple:
        return QStringLiteral("tc %1").arg(number);
    case Ambient:
        return QStringLiteral("ambient");
    case Feedback:
        return QStringLiteral("feedback %1").arg(number);
    case Relay:
        return QStringLiteral("relay %1").arg(number);
    }
    // This is reached only for a kind outside the four cases.
    return QString();
}

QString FaultSet::apply(const QStringList& words)
{
    // An empty line gives an empty kind and the unknown-fault reply. ambient-fail and clear take
    // no arguments, while the other kinds check their own.
    const QString kind = words.value(0);
    if (kind == QLatin1String("open-tc"))
        return applyThermocoupleFault(open, words);
    if (kind == QLatin1String("frozen-tc"))
        return applyThermocoupleFault(frozen, words);
    if (kind == QLatin1String("stuck-relay"))
        return applyStuckRelay(words);
    if (kind == QLatin1String("unreadable"))
        return applyUnreadable(words);
    if (words.size() == 1 && kind == QLatin1String("ambient-fail")) {
        ambientFailed = true;
        return QString();
    }
    if (words.size() == 1 && kind == QLatin1String("clear")) {
        *this = FaultSet();
        return QString();
    }
    return QStringLiteral("unknown fault \"%1\"").arg(words.join(QLatin1Char(' ')));
}

QString FaultSet::applyThermocoupleFault(std::array<bool, BoardTree::thermocoupleCount>& faults,
                                         const QStringList& words)
{
    // This serves both open-tc and frozen-tc through the array passed in. It needs exactly two
    // words, and setting a flag a second time changes nothing.
    const std::optional<int> thermocouple = numberAt(words, 1, thermocoupleCount);
    if (!thermocouple || words.size() != 2)
        return outOfRange(QStringLiteral("thermocouple"), thermocoupleCount);
    faults[std::size_t(*thermocouple - 1)] = true;
    return QString();
}

QString FaultSet::applyStuckRelay(const QStringList& words)
{
    const std::optional<int> relay = numberAt(words, 1, relayCount);
    // This takes two or three words. The position defaults to closed, and a later stuck-relay on
    // the same relay replaces the earlier position.
    if (!relay || words.size() > 3)
        return outOfRange(QStringLiteral("relay"), relayCount);
    const QString position = words.value(2, closedWord);
    if (position != closedWord && position != openWord)
        return QStringLiteral("\"closed\" or \"open\" expected");
    stuck[std::size_t(*relay - 1)] = position == closedWord;
    return QString();
}

QString FaultSet::applyUnreadable(const QStringList& words)
{
    const std::optional<FileTarget> target = fileTargetOf(words.mid(1));
    if (!target)
        return QStringLiteral("\"tc N\", \"ambient\", \"feedback N\" or \"relay N\" expected");
    // Each target is kept once, in the order first given, and describe() follows that order.
    if (!unreadableFiles.contains(*target))
        unreadableFiles << *target;
    return QString();
}

bool FaultSet::openThermocouple(int thermocouple) const
{
    // Numbers count from 1, and callers pass 1 to 3.
    return open[std::size_t(thermocouple - 1)];
}

bool FaultSet::frozenThermocouple(int thermocouple) const
{
    return frozen[std::size_t(thermocouple - 1)];
}

std::optional<bool> FaultSet::stuckRelay(int relay) const
{
    // This is empty unless the relay is stuck; true means held closed and false held open.
    return stuck[std::size_t(relay - 1)];
}

bool FaultSet::unreadable(const FileTarget& target) const
{
    return unreadableFiles.contains(target);
}

QList<FileTarget> FaultSet::fileTargets()
{
    // The list is ambient, tc 1-3, feedback 1-6 and relay 1-6: 16 targets.
    QList<FileTarget> targets = {{FileTarget::Ambient, 0}};
    for (const FileKind& kind : numberedFileKinds) {
        for (int number = 1; number <= kind.highest; ++number)
            targets << FileTarget{kind.kind, number};
    }
    return targets;
}

QStringList FaultSet::describe() const
{
    // Thermocouple faults come first, then stuck relays, the ambient failure and unreadable files;
    // an empty set gives no lines.
    QStringList lines;
    for (int tc = 1; tc <= thermocoupleCount; ++tc) {
        if (openThermocouple(tc))
            lines << QStringLiteral("open-tc %1").arg(tc);
        if (frozenThermocouple(tc))
            lines << QStringLiteral("frozen-tc %1").arg(tc);
    }
    for (int relay = 1; relay <= relayCount; ++relay) {
        if (const std::optional<bool> closed = stuckRelay(relay))
            lines << QStringLiteral("stuck-relay %1 %2").arg(relay).arg(*closed ? closedWord : openWord);
    }
    if (ambientFailed)
        lines << QStringLiteral("ambient-fail");
    for (const FileTarget& target : unreadableFiles)
        lines << QStringLiteral("unreadable ") + target.describe();
    return lines;
}
