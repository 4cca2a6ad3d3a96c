/*
 * Runs the network page, whose Status, Wireless and Wired tabs share one Connect button. A
 * wireless join collects its name, key and WEP slot through on-screen keyboards and boxes into
 * pendingJoin. It then writes the supplicant configuration through FileWriter and runs a fixed
 * command list one command at a time through CommandRunner. A wired connect runs its own list.
 * Every list ends with an iwlist scan whose output is written through fileIO and read back to
 * rebuild the table. initialize must run before any join, because it creates the entry timer, the
 * TimedBoxes and the hidden entry line edit.
 */
#include "screens/service/network.h"

#include "constants/ConfigConstants.h"
#include "screens/common/FormParts.h"
#include "screens/common/ListSelection.h"
#include "screens/common/ModalBox.h"
#include "screens/common/PageConventions.h"
#include "screens/common/PanelFont.h"
#include "screens/common/PanelGeometry.h"
#include "screens/common/TimedBoxes.h"
#include "screens/common/keyboard.h"
#include "storage/CommandRunner.h"
#include "storage/FileWriter.h"
#include "storage/fileIO.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <iterator>
#include <memory>
#include <utility>

namespace {

// Every interface command gets this long, the DHCP client's wait in "ifup"
// included; one that overruns is killed and the next one runs.
constexpr int commandLimitMs = 30000;
constexpr int scanLimitMs = 30000;

// Tab values are tab indices in the order buildForm adds the tabs. Column values index the table's
// columns, with columnCount as their number.
enum Tab { statusTab, wirelessTab, wiredTab };
enum Column { nameColumn, securityColumn, signalColumn, macColumn, cipherColumn, columnCount };
// Widths cover only the three visible columns; the width loop in buildWirelessTab stops before
// macColumn.
constexpr int columnWidths[] = {330, 30, 30};
constexpr int rowHeight = 30;
// A scan list holds these texts per network: name, encryption, quality,
// MAC address, group cipher.
constexpr int textsPerNetwork = 5;

const QRect wirelessConnectGeometry(100, 190, 280, 30);
const QRect wiredConnectGeometry(100, 120, 280, 30);
const QSize connectIconSize(280, 30);
const QRect listGeometry(5, 5, 445, 110);

const QString hiddenNetworkText = QStringLiteral("Connect to a Hidden Network...");
const QString encryptedText = QStringLiteral("yes");
const QString ssidTitle = QStringLiteral("Please Enter the SSID");
const QString keyTitle = QStringLiteral("Please Enter the Network Key");
const QString securityText = QStringLiteral("Select the network security in use.");
const QString keyIdText = QStringLiteral("Please select the WEP Key in use.");
const QString notJoinedText = QStringLiteral("<p align = 'center'><b>Network Not Joined</b></p>");
const QString notJoinedInformativeText =
    QStringLiteral("<p align='center'>The network name or key was not accepted, or the settings could not be "
                   "saved. Nothing was changed.</p>");
const QString joinedText = QStringLiteral("<p align = 'center'><b>Network Joined</b></p>");
const QString joinedInformativeText = QStringLiteral("<p align='center'>The controller joined %1.</p>");
const QString joinFailedInformativeText = QStringLiteral("<p align='center'>%1 could not be joined: %2</p>");
const QString commandFailedText = QStringLiteral("\"%1\" ended with exit status %2.");
const QString commandTimedOutText = QStringLiteral("\"%1\" did not end within %2 seconds.");
const QString commandNotStartedText = QStringLiteral("\"%1\" could not be started.");

const QString lockImage = QStringLiteral(":/resources/security.png");
const QString connectImage = QStringLiteral(":/resources/varnel/connectToNetworkButton.png");
// Strongest first, each for a quality of at least its threshold.
const char* const signalImages[] = {":/resources/sigStrength100.png", ":/resources/sigStrength75.png",
                                    ":/resources/sigStrength50.png", ":/resources/sigStrength25.png"};
// Three thresholds serve four images: a quality of 0.75 or more picks the first image, and
// anything below 0.25 falls through to the last.
constexpr double signalThresholds[] = {0.75, 0.5, 0.25};

const QString wirelessInterface = QStringLiteral("wlan0");
const QString wiredInterface = QStringLiteral("eth0");

}  // namespace

network::network(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);
}

void network::buildForm()
{
    setObjectName(QStringLiteral("network"));
    resize(PanelGeometry::width, PanelGeometry::height);
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setGeometry(10, 45, 460, 185);
    tabWidget->setFont(PanelFont::myriad(16));
    // Tabs are added in Tab enum order, so tabWidget->widget(statusTab) and the index checks
    // elsewhere find the right pages.
    const struct
    {
        const char* objectName;
        const char* title;
    } tabs[] = {{"connectionStatusTab", "Status"}, {"wirelessTab", "Wireless"}, {"wiredTab", "Wired"}};
    for (const auto& tab : tabs) {
        auto* page = new QWidget;
        page->setObjectName(QString::fromLatin1(tab.objectName));
        tabWidget->addTab(page, QString::fromLatin1(tab.title));
    }
    // The Wired tab gets no widgets of its own; only the Connect button is moved over it.
    buildStatusTab(tabWidget->widget(statusTab));
    buildWirelessTab(tabWidget->widget(wirelessTab));
    tabWidget->setCurrentIndex(statusTab);
    // The button belongs to the page rather than to a tab, so one button serves both tabs and
    // on_tabWidget_currentChanged moves it.
    connectPushButton = FormParts::imageButton(QStringLiteral("connectPushButton"), wirelessConnectGeometry,
                                               connectIconSize, this);
    connectPushButton->hide();
    FormParts::backButton(QStringLiteral("networkGoBackPushButton"), this);
    FormParts::textLabel(QStringLiteral("breadcrumb"), QRect(70, 232, 390, 40), PanelFont::asap(24, true),
                         Qt::AlignRight | Qt::AlignVCenter, this)
        ->setText(QStringLiteral("NETWORK"));
}

void network::buildStatusTab(QWidget* tab)
{
    const QFont font = PanelFont::myriad(18);
    FormParts::textLabel(QStringLiteral("IPLabel"), QRect(20, 15, 110, 30), font, Qt::AlignLeft | Qt::AlignVCenter, tab)
        ->setText(QStringLiteral("IP Address:"));
    FormParts::textLabel(QStringLiteral("UIDLabel"), QRect(20, 60, 110, 30), font, Qt::AlignLeft | Qt::AlignVCenter, tab)
        ->setText(QStringLiteral("UID:"));
    ipLineEdit = new QLineEdit(QStringLiteral("disconnected"), tab);
    ipLineEdit->setObjectName(QStringLiteral("IPLineEdit"));
    uidLineEdit = new QLineEdit(tab);
    uidLineEdit->setObjectName(QStringLiteral("uidLineEdit"));
    ipLineEdit->setGeometry(140, 15, 290, 30);
    uidLineEdit->setGeometry(140, 60, 290, 30);
    for (QLineEdit* field : {ipLineEdit, uidLineEdit}) {
        field->setFont(font);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
    }
    auto* advanced = new QPushButton(QStringLiteral("Advanced"), tab);
    advanced->setObjectName(QStringLiteral("advancedNetworkPushButton"));
    advanced->setGeometry(140, 105, 150, 30);
    advanced->setFont(font);
    advanced->setFocusPolicy(Qt::NoFocus);
}

void network::buildWirelessTab(QWidget* tab)
{
    networkList = new QTableWidget(0, columnCount, tab);
    networkList->setObjectName(QStringLiteral("networkList"));
    networkList->setGeometry(listGeometry);
    networkList->setFont(PanelFont::myriad(18));
    networkList->setFocusPolicy(Qt::NoFocus);
    networkList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    networkList->setSelectionMode(QAbstractItemView::SingleSelection);
    networkList->setSelectionBehavior(QAbstractItemView::SelectRows);
    new ListSelection(this, {networkList});
    networkList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    networkList->setHorizontalHeaderLabels({QStringLiteral("SSID"), QStringLiteral("Security"),
                                            QStringLiteral("Signal Strength"), QStringLiteral("New Column"),
                                            QStringLiteral("Encryption Type")});
    networkList->horizontalHeader()->hide();
    networkList->verticalHeader()->hide();
    networkList->setShowGrid(false);
    // The MAC and cipher columns stay hidden but keep their texts for listedNetworkRequest to
    // read.
    for (int column = nameColumn; column < macColumn; ++column)
        networkList->setColumnWidth(column, columnWidths[column]);
    networkList->hideColumn(macColumn);
    networkList->hideColumn(cipherColumn);
}

void network::initialize()
{
    tabWidget->setCurrentIndex(statusTab);
    connectPushButton->hide();
    connectPushButton->setIcon(QIcon(connectImage));
    lockIcon = QIcon(lockImage);
    signalIcons.clear();
    for (const char* image : signalImages)
        signalIcons << QIcon(QString::fromLatin1(image));
    // The same timer bounds keyboard entry and is handed to the boxes. When it fires,
    // keyboardTimeout also rejects any box still open.
    entryTimer = new QTimer(this);
    entryTimer->setObjectName(QStringLiteral("entryTimer"));
    connect(entryTimer, &QTimer::timeout, this, &network::keyboardTimeout);
    boxes = new TimedBoxes(entryTimer);
    // The keyboard writes each entry here; it never shows.
    entryLineEdit = new QLineEdit(this);
    entryLineEdit->setObjectName(QStringLiteral("entryLineEdit"));
    entryLineEdit->hide();
}

void network::updateUID(const QJsonObject& configuration)
{
    uidLineEdit->setText(configuration.value(ConfigConstants::controllerUidKey).toString());
}

void network::updateIP(const QString& address)
{
    ipLineEdit->setText(address);
}

void network::on_networkGoBackPushButton_clicked()
{
    emit returnToSettings();
    // The tab is reset after the signal, so the page reopens on Status with the Connect button
    // hidden.
    tabWidget->setCurrentIndex(statusTab);
}

void network::on_tabWidget_currentChanged(int index)
{
    if (index == wirelessTab)
        connectPushButton->setGeometry(wirelessConnectGeometry);
    else if (index == wiredTab)
        connectPushButton->setGeometry(wiredConnectGeometry);
    // On Status the button is hidden; on the two other tabs it is shown at that tab's position.
    connectPushButton->setVisible(index == wirelessTab || index == wiredTab);
}

// The row is taken before the page returns to Status; an unselected list
// joins nothing and is only scanned afresh.
void network::on_connectPushButton_clicked()
{
    const int tab = tabWidget->currentIndex();
    const int row = selectedRow();
    tabWidget->setCurrentIndex(statusTab);
    clearSelection();
    // Wired: stops the supplicant, takes both interfaces down and brings eth0 up. No command is
    // marked to tell and no callback is given, so no result box follows, only the rescan.
    if (tab == wiredTab)
        runCommands({{QStringLiteral("killall"), {QStringLiteral("wpa_supplicant")}},
                     {QStringLiteral("ifdown"), {wirelessInterface}},
                     {QStringLiteral("ifdown"), {wiredInterface}},
                     {QStringLiteral("ifup"), {wiredInterface}}});
    else if (tab == wirelessTab && row >= 0)
        beginWirelessJoin(row);
    else
        scanNetworks();
}

int network::selectedRow() const
{
    return ListSelection::selectedRow(networkList);
}

void network::clearSelection()
{
    networkList->clearSelection();
    networkList->setCurrentCell(-1, -1);
}

// ---------------------------------------------------------------- the join's entries

void network::beginWirelessJoin(int row)
{
    // The hidden-network row is always the last row, appended by updateNetworkList after the
    // scanned ones. With no networks scanned, row 0 is that row.
    const bool hidden = row == networkList->rowCount() - 1;
    pendingJoin = hidden ? hiddenNetworkRequest() : listedNetworkRequest(row);
    askNextEntry();
}

// A security box closed unanswered leaves an open network: the box offers
// no button for one.
network::JoinRequest network::hiddenNetworkRequest()
{
    JoinRequest request;
    request.security = askSecurity();
    // A hidden network is written with CCMP whatever it uses; only the security kind comes from
    // the user.
    request.cipher = QStringLiteral("CCMP");
    request.entriesLeft << Entry::Name;
    if (request.security != Security::Open)
        request.entriesLeft << Entry::Key;
    return request;
}

network::JoinRequest network::listedNetworkRequest(int row) const
{
    const auto text = [this, row](int column) {
        const QTableWidgetItem* item = networkList->item(row, column);
        return item ? item->text() : QString();
    };
    JoinRequest request;
    request.ssid = text(nameColumn);
    // A network not marked encrypted returns with only its name and no entries left to ask.
    if (text(securityColumn) != encryptedText)
        return request;
    const QString cipher = text(cipherColumn);
    // "WEP" gives Wep, and any other cipher text, empty included, gives Wpa. The cipher is kept
    // only when it is "TKIP", so "CCMP" or "" become CCMP.
    request.security = cipher == QLatin1String("WEP") ? Security::Wep : Security::Wpa;
    request.cipher = cipher == QLatin1String("TKIP") ? cipher : QStringLiteral("CCMP");
    request.entriesLeft << Entry::Key;
    return request;
}

// Each keyboard's Enter comes back here until every entry is made; a WEP
// key also needs its slot.
void network::askNextEntry()
{
    if (!pendingJoin->entriesLeft.isEmpty()) {
        // Entries are asked in queue order; a hidden network asks its name before its key.
        run_keyboard_lineEdit(pendingJoin->entriesLeft.first() == Entry::Name ? ssidTitle : keyTitle);
        return;
    }
    if (pendingJoin->security == Security::Wep) {
        const std::optional<int> keyIndex = obtainKeyId();
        // pendingJoin is checked again after the box, since keyboardTimeout resets it.
        if (!keyIndex || !pendingJoin) {
            pendingJoin.reset();
            return;
        }
        pendingJoin->keyIndex = *keyIndex;
    }
    finishJoin();
}

void network::run_keyboard_lineEdit(const QString& title)
{
    entryLineEdit->clear();
    // Each entry gets a fresh keyboard, and the user has answerTimeoutMs to finish before
    // keyboardTimeout abandons the join.
    entryKeyboard = new keyboard(true, title, this);
    connect(entryKeyboard, &keyboard::editingFinished, this, &network::entry_editingFinished);
    entryKeyboard->setLineEdit(entryLineEdit);
    entryKeyboard->show();
    entryTimer->start(PageConventions::answerTimeoutMs);
}

void network::entry_editingFinished()
{
    // retireKeyboard stops the timer and disconnects the keyboard before it is deleted, so neither
    // its later signals nor a timeout act on it. The deletion is deferred because this runs inside
    // the keyboard's own signal.
    if (keyboard* finished = retireKeyboard())
        finished->deleteLater();
    const QString text = entryLineEdit->text();
    entryLineEdit->clear();
    // After a timeout has cleared the join, the typed text is discarded.
    if (!pendingJoin)
        return;
    // The first entry left is always the one just asked, so the text goes to the name or the key
    // accordingly.
    const Entry entry = pendingJoin->entriesLeft.takeFirst();
    (entry == Entry::Name ? pendingJoin->ssid : pendingJoin->key) = text;
    askNextEntry();
}

keyboard* network::retireKeyboard()
{
    entryTimer->stop();
    keyboard* retired = entryKeyboard;
    entryKeyboard = nullptr;
    if (retired) {
        disconnect(retired, nullptr, this, nullptr);
        retired->close();
    }
    return retired;
}

void network::keyboardTimeout()
{
    // A timeout abandons the whole join. It drops the request, rejects any open box, closes the
    // keyboard and clears the typed text.
    entryTimer->stop();
    pendingJoin.reset();
    boxes->rejectOpen();
    if (keyboard* retired = retireKeyboard())
        retired->deleteLater();
    entryLineEdit->clear();
    setFocus();
}

network::Security network::askSecurity()
{
    const QString choice = ask(securityText, {QStringLiteral("WEP"), QStringLiteral("WPA")});
    if (choice == QLatin1String("WEP"))
        return Security::Wep;
    if (choice == QLatin1String("WPA"))
        return Security::Wpa;
    return Security::Open;
}

// Key 1 is the daemon's slot 0. Unanswered, the join is given up rather
// than made with a slot nobody chose.
std::optional<int> network::obtainKeyId()
{
    const QString choice =
        ask(keyIdText, {QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")});
    if (choice.isEmpty())
        return std::nullopt;
    // Buttons run from 4 down to 1; "1" gives slot 0 and "4" gives slot 3.
    return choice.toInt() - 1;
}

// The chosen one of the choices, or empty when the box closed unanswered.
QString network::ask(const QString& text, const QStringList& choices)
{
    // The box is deleted when ask returns. A box closed without a button has no clicked button, so
    // indexOf yields -1 and the answer is empty.
    const std::unique_ptr<QMessageBox> box(ModalBox::frameless(this, QMessageBox::NoButton));
    box->setText(text);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box->addButton(choice, QMessageBox::YesRole);
    boxes->run(box.get());
    const int chosen = buttons.indexOf(box->clickedButton());
    return chosen < 0 ? QString() : choices.at(chosen);
}

// ---------------------------------------------------------------- the join itself

// The file layer refuses a name or key that the daemon could not use, and
// then nothing runs: the interfaces are only taken down for a network that
// can be joined.
void network::finishJoin()
{
    // The request is moved out and pendingJoin cleared before the write is queued. Connect stays
    // disabled until the write fails or the command list ends.
    const JoinRequest request = std::move(*pendingJoin);
    pendingJoin.reset();
    connectPushButton->setEnabled(false);
    FileWriter::queue(
        this, [request] { return writeWpaSupplicant(request); }, [this, ssid = request.ssid](bool written) {
        if (written) {
            runJoinCommands(ssid);
            return;
        }
        connectPushButton->setEnabled(true);
        reportNotJoined(); });
}

void network::runJoinCommands(const QString& ssid)
{
    // Only the wpa_supplicant start and the final ifup are marked to tell, so only their failures
    // reach reportJoin. The other commands may fail harmlessly.
    runCommands({{QStringLiteral("ifdown"), {wiredInterface}},
                 {QStringLiteral("killall"), {QStringLiteral("wpa_supplicant")}},
                 {QStringLiteral("wpa_supplicant"),
                  {QStringLiteral("-B"), QStringLiteral("-Dwext"), QStringLiteral("-i"), wirelessInterface,
                   QStringLiteral("-s"), QStringLiteral("-c"), QStringLiteral("/etc/wpa_supplicant.conf")},
                  true},
                 {QStringLiteral("ifdown"), {wirelessInterface}},
                 {QStringLiteral("ifconfig"), {wirelessInterface, QStringLiteral("up")}},
                 {QStringLiteral("ifup"), {wirelessInterface}, true}},
                [this, ssid](const QString& failure) { reportJoin(ssid, failure); });
}

bool network::writeWpaSupplicant(const JoinRequest& request)
{
    // WPA passes the cipher, WEP passes the key slot, and an open network passes only its name.
    const fileIO files;
    switch (request.security) {
    case Security::Wpa:
        return files.writeNetworkConfig(request.ssid, request.key, request.cipher);
    case Security::Wep:
        return files.writeNetworkConfig(request.ssid, request.key, request.keyIndex);
    case Security::Open:
        break;
    }
    return files.writeNetworkConfig(request.ssid);
}

void network::reportNotJoined()
{
    const std::unique_ptr<QMessageBox> box(ModalBox::notice(this, notJoinedText, notJoinedInformativeText));
    boxes->run(box.get());
}

// One after another, each once the one before has ended, whatever its exit
// code; the list is scanned afresh after the last. Connect waits until then.
// The first failure of a command that tells (empty when none failed) goes
// to finished, if given.
void network::runCommands(const QList<Command>& commands, std::function<void(const QString&)> finished)
{
    // State for the new list: any earlier callback and failure are replaced, and Connect stays
    // disabled until runNextCommand finds the list empty.
    commandsLeft = commands;
    commandsFinished = std::move(finished);
    firstFailure.clear();
    connectPushButton->setEnabled(false);
    runNextCommand();
}

void network::runNextCommand()
{
    if (commandsLeft.isEmpty()) {
        connectPushButton->setEnabled(true);
        scanNetworks();
        // The callback is cleared before it is called, so a callback that starts another list
        // installs its own rather than being overwritten afterwards.
        if (const auto finished = std::exchange(commandsFinished, nullptr))
            finished(firstFailure);
        return;
    }
    const Command next = commandsLeft.takeFirst();
    CommandRunner::start(next.program, next.arguments, commandLimitMs, this,
                         [this, next](const CommandRunner::Output& output) {
                             // Only the first failure among telling commands is kept. If
                             // wpa_supplicant fails and ifup then times out, only the
                             // wpa_supplicant message is reported.
                             if (next.tells && firstFailure.isEmpty())
                                 firstFailure = failureOf(next, output);
                             runNextCommand();
                         });
}

// In the command's own words where it gave some: the last line it printed.
QString network::failureOf(const Command& command, const CommandRunner::Output& output)
{
    // The command as one line, such as "ifup wlan0", for the message.
    const QString line = (QStringList{command.program} + command.arguments).join(QLatin1Char(' '));
    QString failure;
    if (output.result == 0)
        return failure;
    // For "ifup wlan0" exiting with 1 this gives "\"ifup wlan0\" ended with exit status 1." A
    // timeout reports 30000/1000 = 30 seconds, and other negative results mean the command never
    // started.
    if (output.result == CommandRunner::timedOut)
        failure = commandTimedOutText.arg(line).arg(commandLimitMs / 1000);
    else if (output.result < 0)
        failure = commandNotStartedText.arg(line);
    else
        failure = commandFailedText.arg(line).arg(output.result);
    // Empty output splits into one empty string, so last() always exists and nothing is appended.
    const QStringList printed = QString::fromLocal8Bit(output.standardOutput).trimmed().split(QLatin1Char('\n'));
    if (!printed.last().trimmed().isEmpty())
        failure += QLatin1Char(' ') + printed.last().trimmed();
    return failure;
}

// The daemon's start and the address request tell whether the network was
// joined; the commands that only take interfaces down may fail harmlessly.
void network::reportJoin(const QString& ssid, const QString& failure)
{
    // Both texts go into rich-text boxes, so they are escaped before insertion.
    const QString name = ssid.toHtmlEscaped();
    const QString informative = failure.isEmpty() ? joinedInformativeText.arg(name)
                                                  : joinFailedInformativeText.arg(name, failure.toHtmlEscaped());
    const std::unique_ptr<QMessageBox> box(
        ModalBox::notice(this, failure.isEmpty() ? joinedText : notJoinedText, informative));
    boxes->run(box.get());
}

// ---------------------------------------------------------------- scan and list

void network::scanNetworks()
{
    // A request made while a scan is running does nothing; scanning is cleared only after a failed
    // scan or after the table is rebuilt.
    if (scanning)
        return;
    scanning = true;
    CommandRunner::start(QStringLiteral("iwlist"), {wirelessInterface, QStringLiteral("scan")}, scanLimitMs, this,
                         [this](const CommandRunner::Output& output) { scanFinished(output.result, output.standardOutput); });
}

void network::scanFinished(int result, const QByteArray& scan)
{
    // A failed scan leaves the previous list in place.
    if (result != 0) {
        scanning = false;
        return;
    }
    // The table is rebuilt from the file whether or not the write succeeded.
    FileWriter::queue(this, [scan] { return fileIO().writeNetworkList(scan); }, [this](bool) {
        updateNetworkList();
        scanning = false;
    });
}

void network::updateNetworkList()
{
    networkList->clearContents();
    networkList->setRowCount(0);
    const fileIO files;
    const QStringList entries = files.readNetworkList();
    const QString connectedBssid = files.readConnectedBssid().simplified();
    // Each group of five texts becomes one network; twelve texts give two rows, and the last two
    // texts are dropped. first / textsPerNetwork equals the rows added so far, so each insert
    // appends unless the network is in use.
    for (int first = 0; first + textsPerNetwork <= entries.size(); first += textsPerNetwork)
        addNetworkRow(entries.mid(first, textsPerNetwork), connectedBssid, first / textsPerNetwork);
    // The hidden-network row always comes last, which beginWirelessJoin relies on.
    const int hiddenRow = networkList->rowCount();
    networkList->insertRow(hiddenRow);
    networkList->setRowHeight(hiddenRow, rowHeight);
    networkList->setItem(hiddenRow, nameColumn, new QTableWidgetItem(hiddenNetworkText));
}

// The network in use heads the list without a signal icon; the others keep
// the scan's order below it.
void network::addNetworkRow(const QStringList& entry, const QString& connectedBssid, int row)
{
    const QString mac = entry.at(3);
    const bool inUse = mac == connectedBssid;
    if (inUse)
        row = 0;
    networkList->insertRow(row);
    networkList->setRowHeight(row, rowHeight);
    networkList->setItem(row, nameColumn, new QTableWidgetItem(entry.at(0)));
    const bool encrypted = entry.at(1) == QLatin1String("on");
    networkList->setItem(row, securityColumn,
                         encrypted ? new QTableWidgetItem(lockIcon, encryptedText) : new QTableWidgetItem);
    // The network in use gets no signal item at all.
    if (!inUse)
        networkList->setItem(row, signalColumn, new QTableWidgetItem(signalIcon(entry.at(2)), QString()));
    networkList->setItem(row, macColumn, new QTableWidgetItem(mac));
    networkList->setItem(row, cipherColumn, new QTableWidgetItem(entry.at(4)));
}

QIcon network::signalIcon(const QString& quality) const
{
    // Unparsable text reads as 0.0 and gets the weakest icon. For 0.6, 0.6 < 0.75 moves to level 1
    // and 0.6 < 0.5 fails, so the second image is used. Before initialize fills signalIcons,
    // value() returns an empty icon.
    const double value = quality.toDouble();
    int level = 0;
    while (level < int(std::size(signalThresholds)) && value < signalThresholds[level])
        ++level;
    return signalIcons.value(level);
}
