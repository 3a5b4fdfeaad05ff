// The data store against real SQLite files in a temporary folder.

#include "store/OutputFile.h"
#include "store/SampleReader.h"
#include "store/runrecords.h"
#include "store/databasefile.h"
#include "store/passwords.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/tool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "../support/DamagedPage.h"
#include "../support/Workspace.h"
#include "store/DatabaseSettings.h"
#include "store/dialect.h"
#include "../support/file_permissions.h"

#include <csignal>
#include <sqlite3.h>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <memory>

namespace {

// A stored account without its password and answer, which are kept as salted hashes.
Tool::Struct_UesrManagement withoutSecrets(Tool::Struct_UesrManagement u)
{
    u.Password.clear();
    u.Answer.clear();
    return u;
}

// Every field distinct and holding a quote, a double quote and a backslash.
template<class T>
T filled(const QString &tag)
{
    T r;
    int i = 0;
    for (const auto &f : T::fields())
        r.*(f.second) = QStringLiteral("%1-%2-%3 O'Brien \"q\" \\ 温度").arg(tag, QLatin1String(f.first)).arg(i++);
    return r;
}

// Runs raw SQL on the default connection (only tests do this).
bool raw(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database());
    return q.exec(sql);
}

int rawCount(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// English for a few enumeration words and audit types, as the real catalogue gives them.
class EnglishForTest : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "Tool") != 0)
            return QString();
        const QString s = QString::fromUtf8(source);
        if (s == QStringLiteral("锁定")) return QStringLiteral("Locked");
        if (s == QStringLiteral("正常")) return QStringLiteral("Normal");
        if (s == QStringLiteral("管理员")) return QStringLiteral("Administrator");
        if (s == QStringLiteral("用户管理-登录")) return QStringLiteral("Users - login");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newFileGetsSchemaIndexAndInitialAccount();
    void existingFileIsOpenedAsItIs();
    void corruptOrUnreadableFileIsRefused();
    void foreignOrEmptyFileIsLeftAlone_data();
    void foreignOrEmptyFileIsLeftAlone();
    void ioConditionsAreNoDamage_data();
    void ioConditionsAreNoDamage();
    void liveRunOfAnotherProcessStaysRunning();
    void outputIsPlacedExclusively();
    void copyToolWritesOnlyADatabase();
    void damagedPageFailsTheQuery();
    void everyTableRoundTripsInColumnOrder();
    void modifyAndDeleteByKey();
    void awkwardTextsSurvive();
    void logKeepsPasswordsAndAnswersOut();
    void getWithEmptyKeyOrUnknownKey();
    void failedQueryLeavesListUntouched();
    void rightsReadAsBoolAndShortRowsLeaveFieldsEmpty();
    void singleColumnUpdates();
    void dataSheetStoresEachPairOnce();
    void auditTrailAndItsFilters();
    void boundFiltersCannotBeWidened();
    void rights();
    void enumerationWords();
    void conversions();
    void settingsRoundTripAndKeepOtherKeys();
    void readOnlySettingsFileLosesNothing();
    void defaultSettingsOfAFreshInstallation();
    void backupIsAConsistentSnapshot();
    void failedBackupLeavesNoFile();
    void databaseCheck();
    void delayIsATimedWait();
    void databaseLocations_data();
    void databaseLocations();

private:
    std::unique_ptr<Workspace> m_ws;   // the working directory of each test
    QString path(const QString &name) const { return m_ws->path(name); }
};

void TestStore::init()
{
    PCR_SERVER_RUN_CHECK();
    m_ws = std::make_unique<Workspace>();
    QVERIFY(m_ws->isValid());
    Tool::TemperatureUnit = QStringLiteral("℃");
}

void TestStore::cleanup()
{
    m_ws.reset();
}

void TestStore::newFileGetsSchemaIndexAndInitialAccount()
{
    QVERIFY(m_ws->openDatabase());   // "PCR.db3" in the working directory
    QCOMPARE(QFile::exists(path("PCR.db3")), !ServerDatabase::requested());

    // Column order of every table is the record's field order.
    const QStringList expected = {"UesrManagement", "PCRDevice", "Electrometer", "Standardizer",
                                  "CyclicFile", "Layout", "Calibration", "CalibrationData",
                                  "AuditLog", "DataSheet"};
    QStringList names;
    for (const Schema::Table &t : Schema::tables()) {
        names << t.name;
        bool read = false;
        const QStringList columns = Dialect::columnNames(QSqlDatabase::database(), t.name, &read);
        QVERIFY(read);
        // The server folds unquoted names to lower case.
        QCOMPARE(columns.join(',').toLower(), t.columns.join(',').toLower());
    }
    QCOMPARE(names, expected);
    QCOMPARE(Schema::table("UesrManagement")->columns.size(), 35);
    QCOMPARE(Schema::table("Calibration")->columns.size(), 25);
    QCOMPARE(Schema::table("UesrManagement")->columns.at(10), QStringLiteral("SQLBackups"));
    QCOMPARE(Schema::table("UesrManagement")->columns.at(34), QStringLiteral("Format"));

    QVERIFY(Dialect::hasIndex(QSqlDatabase::database(), "CalibrationData_Name_Model"));

    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, QString()));
    QCOMPARE(users.size(), 1);
    const auto &admin = users.first();
    QCOMPARE(admin.Problem, QStringLiteral("初始用户"));
    QCOMPARE(admin.Rights, QStringLiteral("管理员"));
    QCOMPARE(admin.State, QStringLiteral("正常"));
    QVERIFY(QDateTime::fromString(admin.ExpirationDate, "yyyy-MM-dd hh:mm:ss").date().year() >= 2090);
    for (const auto &r : Tool::Struct_UesrManagement::rights())
        QVERIFY2(admin.*(r.flag), r.column);

    // Opening it again adds nothing.
    Tool::closeDatabase();
    QVERIFY(m_ws->openDatabase());
    QVERIFY(Tool::getUesrManagement(users, QString()));
    QCOMPARE(users.size(), 1);
}

void TestStore::existingFileIsOpenedAsItIs()
{
    PCR_SQLITE_ONLY();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "prepare");
        db.setDatabaseName(path("old.db3"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("create table CalibrationData (Name, Model, Time, Temperatures)"));
        QVERIFY(q.exec("insert into CalibrationData values ('p', '均匀度校准', '2024-01-01 00:00:00.000', '1,2')"));
        QVERIFY(q.exec("create table UesrManagement (n,p,r,s,rd,e,en,pr,an,re)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("prepare");

    QVERIFY(Tool::openDatabase(path("old.db3")));
    QList<Tool::Struct_CalibrationData> rows;
    QVERIFY(Tool::getCalibrationData(rows, QString()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().Temperatures, QStringLiteral("1,2"));
    // The index is added to an existing table; an existing user table gets no account.
    QVERIFY(Dialect::hasIndex(QSqlDatabase::database(), "CalibrationData_Name_Model"));
    QCOMPARE(rawCount("select count(*) from UesrManagement"), 0);
    // Missing tables are created so that every operation works.
    QVERIFY(Tool::addDataSheet("PCR设备名称", "A"));
}

void TestStore::corruptOrUnreadableFileIsRefused()
{
    PCR_SQLITE_ONLY();
    QFile garbage(path("PCR.db3"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QVERIFY(!Tool::openDatabase());
    QVERIFY(!Tool::isDatabaseOpen());
    QCOMPARE(garbage.size(), 4096);   // left as it was

    QVERIFY(QDir(path(".")).mkdir("dir.db3"));
    QVERIFY(!Tool::openDatabase(path("dir.db3")));

    // Operations on the closed connection fail cleanly.
    QList<Tool::Struct_PCRDevice> list;
    QVERIFY(!Tool::getPCRDevice(list, QString()));
    QVERIFY(!Tool::addPCRDevice(filled<Tool::Struct_PCRDevice>("x")));
    Tool::SaveAuditLog(84, "x");   // swallowed

    QVERIFY(Tool::openDatabase(path("locked.db3")));
    Tool::closeDatabase();
    QVERIFY(QFile::setPermissions(path("locked.db3"), QFileDevice::Permissions()));
    AsOrdinaryUser user;
    QVERIFY(user.active());
    QVERIFY(!Tool::openDatabase(path("locked.db3")));
}

// A file named PCR.db3 that holds none of the program's tables is another program's or a
// truncated one: it gets neither tables nor the initial account, and is not even touched.
void TestStore::foreignOrEmptyFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero bytes") << "empty" << int(DatabaseFile::Kind::Foreign);
    QTest::newRow("another program's database") << "foreign" << int(DatabaseFile::Kind::Foreign);
    QTest::newRow("text file") << "text" << int(DatabaseFile::Kind::NotDatabase);
}

void TestStore::foreignOrEmptyFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(int, expected);
    const QString file = path(Tool::DatabaseFileName);
    if (kind == QLatin1String("foreign")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "prepare");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("create table Orders (Id, Customer)"));
            QVERIFY(q.exec("insert into Orders values (1, 'x')"));
            db.close();
        }
        QSqlDatabase::removeDatabase("prepare");
    } else {
        m_ws->write(Tool::DatabaseFileName, kind == QLatin1String("text") ? QByteArray("hello\n") : QByteArray());
    }
    const QByteArray before = m_ws->read(Tool::DatabaseFileName);
    QCOMPARE(int(DatabaseFile::classify(file)), expected);
    QVERIFY(!Tool::openDatabase());
    QVERIFY(!Tool::isDatabaseOpen());
    QCOMPARE(m_ws->read(Tool::DatabaseFileName), before);
    QVERIFY(!QFile::exists(file + "-wal"));
    QCOMPARE(int(DatabaseFile::classify(path("none.db3"))), int(DatabaseFile::Kind::Missing));
}

// What SQLite says, read with what the folder shows: a read-only folder or a full disk is told as
// such, never as a damaged file (it used to be, and a new database was offered in its place).
void TestStore::ioConditionsAreNoDamage_data()
{
    using C = DatabaseFile::Condition;
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("expected");
    QTest::newRow("not a database") << SQLITE_NOTADB << int(C::None) << int(C::Damaged);
    QTest::newRow("corrupt, read-only folder") << SQLITE_CORRUPT << int(C::ReadOnly) << int(C::Damaged);
    QTest::newRow("no -shm in a read-only folder") << SQLITE_CANTOPEN << int(C::ReadOnly) << int(C::ReadOnly);
    QTest::newRow("read-only file") << SQLITE_READONLY << int(C::None) << int(C::ReadOnly);
    QTest::newRow("cannot open, full disk") << SQLITE_CANTOPEN << int(C::Full) << int(C::Full);
    QTest::newRow("-shm cannot grow, full disk") << SQLITE_IOERR_SHMSIZE << int(C::Full) << int(C::Full);
    QTest::newRow("full") << SQLITE_FULL << int(C::None) << int(C::Full);
    QTest::newRow("read error") << SQLITE_IOERR_READ << int(C::None) << int(C::IoError);
    QTest::newRow("locked elsewhere") << SQLITE_BUSY << int(C::None) << int(C::IoError);
}

void TestStore::ioConditionsAreNoDamage()
{
    QFETCH(int, code);
    QFETCH(int, folder);
    QFETCH(int, expected);
    QCOMPARE(int(DatabaseFile::conditionOf(code, DatabaseFile::Condition(folder))), expected);
}

// A run going on in another process (another station on a server) holds its lease: a start's
// check leaves it running and an export sees it live. Once that process is gone the mark is a
// cut-off run. Any start used to mark every running run interrupted.
void TestStore::liveRunOfAnotherProcessStaysRunning()
{
    QVERIFY(m_ws->openDatabase());
    const QString ready = path("ready");
    QProcess station;
    station.start(QStringLiteral(PG_STATION_PATH),
                  {m_ws->databaseSettings().location(), QStringLiteral("run"), QStringLiteral("另一进程"), ready});
    for (int i = 0; i < 3000 && !QFile::exists(ready) && station.state() != QProcess::NotRunning; ++i)
        QThread::msleep(10);
    QVERIFY(QFile::exists(ready));
    QCOMPARE(RunRecords::markInterrupted(), 0);
    QVERIFY(RunRecords::isLive(QStringLiteral("另一进程")));
    station.kill();
    QVERIFY(station.waitForFinished());
    // A server notices a dropped session in its own time.
    int marked = 0;
    for (int i = 0; i < 3000 && (marked = RunRecords::markInterrupted()) == 0; ++i)
        QThread::msleep(10);
    QCOMPARE(marked, 1);
    QHash<QString, QString> states;
    QVERIFY(RunRecords::states(states));
    QCOMPARE(states.value(QStringLiteral("另一进程")), RunRecords::interruptedWord());
    QVERIFY(!RunRecords::isLive(QStringLiteral("另一进程")));
}

// Without leave to replace, a file goes only where none is yet: of two writers of one new file
// the second fails and the first one's file stays. A stream is made new, never truncated.
void TestStore::outputIsPlacedExclusively()
{
    const QString target = path("out.json");
    QString error;
    QVERIFY(OutputFile::write(target, "first", &error, false));
    QVERIFY(!OutputFile::write(target, "second", &error, false));
    QVERIFY2(error.contains(QStringLiteral("已存在")), qPrintable(error));
    QCOMPARE(m_ws->read("out.json"), QByteArray("first"));
    QVERIFY(OutputFile::write(target, "third", &error, true));
    QCOMPARE(m_ws->read("out.json"), QByteArray("third"));
    QCOMPARE(OutputFile::createStream(target, false, &error), -1);
    QCOMPARE(m_ws->read("out.json"), QByteArray("third"));
    const QString link = path("link.json");
    QVERIFY(QFile::link(target, link));
    const int fd = OutputFile::createStream(link, true, &error);
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(m_ws->read("out.json"), QByteArray("third"));   // the link replaced, not its target truncated
    QCOMPARE(QDir(m_ws->path(".")).entryList({QStringLiteral(".*part*")}, QDir::Files | QDir::Hidden).size(), 0);
}

// pcrcal-dbcopy's file target passes the output guard: a workspace's config.ini or log is never
// made into a database (an empty one used to be).
void TestStore::copyToolWritesOnlyADatabase()
{
    if (ServerDatabase::requested())
        QSKIP("about the SQLite file; not run on the server");
    QVERIFY(m_ws->openDatabase());
    Tool::closeDatabase();
    for (const char *name : {"config.ini", "log_2024-01-01.log"}) {
        m_ws->write(QLatin1String(name), QByteArray());
        QCOMPARE(QProcess::execute(QStringLiteral(PCRCAL_DBCOPY_PATH),
                                   {QStringLiteral("--from"), path("PCR.db3"), QStringLiteral("--to"), path(QLatin1String(name))}),
                 3);
        QCOMPARE(m_ws->read(QLatin1String(name)), QByteArray());
    }
}

// A damaged page in the middle of a table: a query over it fails instead of returning the rows
// before the damage as if they were all.
void TestStore::damagedPageFailsTheQuery()
{
    QVERIFY(Tool::openDatabase());
    QVERIFY(raw("begin"));
    for (int i = 0; i < 400; ++i) {
        Tool::Struct_CalibrationData row{"损坏", "均匀度校准", QString("2024-01-01 00:%1:%2.000").arg(i / 60, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')),
                                         QString("36.1234,").repeated(15) + "36.1234"};
        QVERIFY(Tool::addCalibrationData(row));
    }
    QVERIFY(raw("commit"));
    Tool::closeDatabase();
    if (damageLeafPage(path(Tool::DatabaseFileName), "CalibrationData") == 0)
        QSKIP("no dbstat in this SQLite");
    QVERIFY(Tool::openDatabase());
    QList<Tool::Struct_CalibrationData> rows;
    QVERIFY(!Tool::getCalibrationData(rows, "损坏"));
    int visited = 0;
    QVERIFY(!Tool::forEachCalibrationData({"select * from CalibrationData", {}}, [&](const Tool::Struct_CalibrationData &) {
        ++visited;
        return true;
    }));
    QVERIFY(visited > 0);
    SampleReader reader;
    const QVector<RunSample> run = reader.readRun("损坏", "均匀度校准", 16, QDateTime(), QDateTime());
    QCOMPARE(reader.status(), SampleReader::Failed);
    QVERIFY(run.size() < 400);
}

template<class T, class Add, class Get>
static void roundTrip(Add add, Get get)
{
    const T a = filled<T>("a"), b = filled<T>("b");
    QVERIFY(add(a));
    QVERIFY(add(b));
    QList<T> list;
    const QString key = a.*(T::fields().front().second);
    QVERIFY(get(list, key));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().values(), a.values());
    QVERIFY(get(list, QString()));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(1).values(), b.values());   // table order
}

void TestStore::everyTableRoundTripsInColumnOrder()
{
    QVERIFY(m_ws->openDatabase());
    QVERIFY(raw("delete from UesrManagement"));

    auto user = filled<Tool::Struct_UesrManagement>("u");
    user.SQLBackups = true;
    user.Custom = true;
    user.Format = true;
    QVERIFY(Tool::addUesrManagement(user));
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, user.Name));
    QCOMPARE(users.size(), 1);
    QCOMPARE(withoutSecrets(users.first()).values(), withoutSecrets(user).values());
    QVERIFY(Passwords::verify(users.first().Password, user.Password));
    QVERIFY(Passwords::verify(users.first().Answer, user.Answer));
    for (const auto &r : Tool::Struct_UesrManagement::rights())
        QCOMPARE(users.first().*(r.flag), user.*(r.flag));
    // Positional: the right in column 11 is SQLBackups, in column 35 Format.
    QSqlQuery q(QSqlDatabase::database());
    QVERIFY(q.exec("select * from UesrManagement"));
    QVERIFY(q.next());
    QVERIFY(Passwords::verify(q.value(1).toString(), user.Password));
    QCOMPARE(q.value(10).toInt(), 1);
    QCOMPARE(q.value(11).toInt(), 0);
    QCOMPARE(q.value(30).toInt(), 1);
    QCOMPARE(q.value(34).toInt(), 1);

    roundTrip<Tool::Struct_Electrometer>(&Tool::addElectrometer, &Tool::getElectrometer);
    roundTrip<Tool::Struct_Standardizer>(&Tool::addStandardizer, &Tool::getStandardizer);
    roundTrip<Tool::Struct_CyclicFile>(&Tool::addCyclicFile, &Tool::getCyclicFile);
    roundTrip<Tool::Struct_Layout>(&Tool::addLayout, &Tool::getLayout);
    roundTrip<Tool::Struct_Calibration>(&Tool::addCalibration, &Tool::getCalibration);
    roundTrip<Tool::Struct_CalibrationData>(&Tool::addCalibrationData, &Tool::getCalibrationData);

    // Electrometer: manufacturer precedes the serial number.
    QVERIFY(q.exec("select * from Electrometer"));
    QVERIFY(q.next());
    QVERIFY(q.value(3).toString().contains("Manufacturer"));
    QVERIFY(q.value(4).toString().contains("SerialNumber"));

    QList<Tool::Struct_Standardizer> byName;
    const auto probes = filled<Tool::Struct_Standardizer>("a");
    QVERIFY(Tool::getStandardizerName(byName, probes.Name));
    QCOMPARE(byName.size(), 1);
    QCOMPARE(byName.first().Number, probes.Number);

    // The PCR instrument is stored as given, its calibration date included.
    const auto device = filled<Tool::Struct_PCRDevice>("d");
    QVERIFY(Tool::addPCRDevice(device));
    QList<Tool::Struct_PCRDevice> devices;
    QVERIFY(Tool::getPCRDevice(devices, device.Number));
    QCOMPARE(devices.size(), 1);
    QCOMPARE(devices.first().values(), device.values());

    // Audit rows too.
    Tool::CurrentUser.Name = "O'Hara";
    Tool::SaveAuditLog(84, "it's logged。");
    QList<Tool::Struct_AuditLog> audit;
    QVERIFY(Tool::getAuditLog(audit, QString(), QString(), QString(), QString()));
    QCOMPARE(audit.size(), 1);
    QCOMPARE(audit.first().Operator, QStringLiteral("O'Hara"));
    QCOMPARE(audit.first().Details, QStringLiteral("it's logged。"));
}

namespace {

QStringList capturedLog;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog << message;
}

} // namespace

void TestStore::awkwardTextsSurvive()
{
    QVERIFY(m_ws->openDatabase());
    // A NUL inside a text, characters outside the basic plane, a layout picture of megabytes.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b'c");
    const QString astral = QString::fromUtf8("\xF0\x9F\x8C\xA1 探头 \xF0\xA0\x80\x80");
    QString image;
    image.reserve(3 * 1024 * 1024);
    for (int i = 0; image.size() < 3 * 1024 * 1024; ++i)
        image += QString::number(i, 36);

    if (ServerDatabase::requested()) {
        // A PostgreSQL text cannot hold a NUL: refused before it is sent, nothing stored; the
        // rest survives as on SQLite.
        QVERIFY(!Tool::addLayout({nul, QStringLiteral("2"), astral, image}));
        QVERIFY(!Tool::addDataSheet(QStringLiteral("PCR设备名称"), nul));
        const Tool::Struct_Layout plain{QStringLiteral("ab'c"), QStringLiteral("2"), astral, image};
        QVERIFY(Tool::addLayout(plain));
        QList<Tool::Struct_Layout> layouts;
        QVERIFY(Tool::getLayout(layouts, QString()));
        QCOMPARE(layouts.size(), 1);
        QCOMPARE(layouts.first().values(), plain.values());
        return;
    }
    const Tool::Struct_Layout layout{nul, QStringLiteral("2"), astral, image};
    QVERIFY(Tool::addLayout(layout));
    QList<Tool::Struct_Layout> layouts;
    QVERIFY(Tool::getLayout(layouts, nul));
    QCOMPARE(layouts.size(), 1);
    QCOMPARE(layouts.first().Name, nul);
    QCOMPARE(layouts.first().Points, astral);
    QCOMPARE(layouts.first().Image.size(), image.size());
    QVERIFY(layouts.first().Image == image);
    // The name up to the NUL is another key.
    QVERIFY(Tool::getLayout(layouts, QStringLiteral("a")));
    QVERIFY(layouts.isEmpty());
    QVERIFY(Tool::deleteLayout(nul));
    QVERIFY(Tool::getLayout(layouts, QString()));
    QVERIFY(layouts.isEmpty());

    QVERIFY(Tool::addDataSheet(QStringLiteral("PCR设备名称"), nul));
    QVERIFY(Tool::addDataSheet(QStringLiteral("PCR设备名称"), nul));
    QStringList remembered;
    QVERIFY(Tool::getDataSheet(QStringLiteral("PCR设备名称"), remembered));
    QCOMPARE(remembered, QStringList{nul});
}

void TestStore::logKeepsPasswordsAndAnswersOut()
{
    QVERIFY(m_ws->openDatabase());
    auto u = filled<Tool::Struct_UesrManagement>("m");
    u.Password = QStringLiteral("pw-one");
    u.Answer = QStringLiteral("answer-one");
    auto changed = u;
    changed.Password = QStringLiteral("pw-two");
    changed.Answer = QStringLiteral("answer-two");
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    const bool added = Tool::addUesrManagement(u);
    const bool modified = Tool::modifyUesrManagement(changed);
    qInstallMessageHandler(previous);
    QVERIFY(added && modified);
    QCOMPARE(capturedLog.size(), 2);
    const QString log = capturedLog.join(QLatin1Char('\n'));
    for (const char *secret : {"pw-one", "answer-one", "pw-two", "answer-two"})
        QVERIFY2(!log.contains(QLatin1String(secret)), secret);
    QVERIFY(log.contains(u.Name));   // still says which account changed
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, u.Name));
    QVERIFY(Passwords::verify(users.first().Answer, QStringLiteral("answer-two")));
    QVERIFY(Passwords::verify(users.first().Password, QStringLiteral("pw-two")));
}

void TestStore::modifyAndDeleteByKey()
{
    QVERIFY(m_ws->openDatabase());

    // Users: every column but the name and the registration date changes.
    auto u = filled<Tool::Struct_UesrManagement>("m");
    QVERIFY(Tool::addUesrManagement(u));
    auto changed = filled<Tool::Struct_UesrManagement>("n");
    changed.Name = u.Name;
    changed.LogDownload = true;
    QVERIFY(Tool::modifyUesrManagement(changed));
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, u.Name));
    QCOMPARE(users.size(), 1);
    auto expected = changed;
    expected.RegistrationDate = u.RegistrationDate;
    QCOMPARE(withoutSecrets(users.first()).values(), withoutSecrets(expected).values());
    QVERIFY(Passwords::verify(users.first().Password, changed.Password));
    QVERIFY(users.first().LogDownload);
    QVERIFY(!users.first().SQLBackups);

    auto d = filled<Tool::Struct_PCRDevice>("p");
    QVERIFY(Tool::addPCRDevice(d));
    auto d2 = filled<Tool::Struct_PCRDevice>("q");
    d2.Number = d.Number;
    QVERIFY(Tool::ModifyPCRDevice(d2));   // this one does set the calibration date
    QList<Tool::Struct_PCRDevice> devices;
    QVERIFY(Tool::getPCRDevice(devices, d.Number));
    QCOMPARE(devices.first().values(), d2.values());

    auto e = filled<Tool::Struct_Electrometer>("e");
    QVERIFY(Tool::addElectrometer(e));
    auto e2 = filled<Tool::Struct_Electrometer>("f");
    e2.Number = e.Number;
    QVERIFY(Tool::ModifyElectrometer(e2));
    QList<Tool::Struct_Electrometer> meters;
    QVERIFY(Tool::getElectrometer(meters, e.Number));
    QCOMPARE(meters.first().values(), e2.values());

    auto s = filled<Tool::Struct_Standardizer>("s");
    QVERIFY(Tool::addStandardizer(s));
    QVERIFY(Tool::ModifyStandardizer(s.Number, "1'0", "1.1", "1.2", "1.3"));
    QList<Tool::Struct_Standardizer> probes;
    QVERIFY(Tool::getStandardizer(probes, s.Number));
    QCOMPARE(probes.first().B0_R0, QStringLiteral("1'0"));
    QCOMPARE(probes.first().B3, QStringLiteral("1.3"));
    QCOMPARE(probes.first().ChannelNames, s.ChannelNames);

    // Deletes by key; a key with no row succeeds.
    QVERIFY(Tool::deleteUesrManagement(u.Name));
    QVERIFY(Tool::deletePCRDevice(d.Number));
    QVERIFY(Tool::deleteElectrometer(e.Number));
    QVERIFY(Tool::deleteStandardizer(s.Number));
    QVERIFY(Tool::deleteStandardizer("nothing"));
    QVERIFY(Tool::getUesrManagement(users, u.Name));
    QVERIFY(users.isEmpty());
    QVERIFY(Tool::getPCRDevice(devices, QString()));
    QVERIFY(devices.isEmpty());

    const auto c = filled<Tool::Struct_Calibration>("c");
    QVERIFY(Tool::addCalibration(c));
    for (int i = 0; i < 3; ++i) {
        auto row = filled<Tool::Struct_CalibrationData>("r");
        row.Name = c.CalibrationName;
        QVERIFY(Tool::addCalibrationData(row));
    }
    auto other = filled<Tool::Struct_CalibrationData>("other");
    QVERIFY(Tool::addCalibrationData(other));
    QVERIFY(Tool::deleteCalibrationData(c.CalibrationName));   // all samples of the project
    QVERIFY(Tool::deleteCalibration(c.CalibrationName));
    QList<Tool::Struct_CalibrationData> rows;
    QVERIFY(Tool::getCalibrationData(rows, QString()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().Name, other.Name);

    auto cf = filled<Tool::Struct_CyclicFile>("cf");
    QVERIFY(Tool::addCyclicFile(cf));
    QVERIFY(Tool::deleteCyclicFile(cf.Number));
    auto l = filled<Tool::Struct_Layout>("l");
    QVERIFY(Tool::addLayout(l));
    QVERIFY(Tool::deleteLayout(l.Name));
    QList<Tool::Struct_Layout> layouts;
    QVERIFY(Tool::getLayout(layouts, QString()));
    QVERIFY(layouts.isEmpty());
}

void TestStore::getWithEmptyKeyOrUnknownKey()
{
    QVERIFY(m_ws->openDatabase());
    for (const char *n : {"1", "2", "3"}) {
        auto d = filled<Tool::Struct_PCRDevice>(n);
        QVERIFY(Tool::addPCRDevice(d));
    }
    QList<Tool::Struct_PCRDevice> list;
    QVERIFY(Tool::getPCRDevice(list, QString()));
    QCOMPARE(list.size(), 3);
    QVERIFY(list.at(0).Number.startsWith("1-"));
    QVERIFY(list.at(2).Number.startsWith("3-"));
    QVERIFY(Tool::getPCRDevice(list, "no such number"));
    QVERIFY(list.isEmpty());
}

void TestStore::failedQueryLeavesListUntouched()
{
    QVERIFY(m_ws->openDatabase());
    QList<Tool::Struct_CalibrationData> list{filled<Tool::Struct_CalibrationData>("keep")};
    QVERIFY(!Tool::queryCalibrationData(list, {"select * from NoSuchTable", {}}));
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first().Name.startsWith("keep"));
    QList<Tool::Struct_Calibration> projects{filled<Tool::Struct_Calibration>("keep")};
    QVERIFY(!Tool::queryCalibration(projects, {"select * from Calibration where", {}}));
    QCOMPARE(projects.size(), 1);
}

void TestStore::rightsReadAsBoolAndShortRowsLeaveFieldsEmpty()
{
    QVERIFY(m_ws->openDatabase());
    QVERIFY(raw("update UesrManagement set SQLBackups = 7, CompanyName = 0, SystemSet = '1', PCRDeviceAdd = '0'"));
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, "admin"));
    QCOMPARE(users.size(), 1);
    QVERIFY(users.first().SQLBackups);
    QVERIFY(!users.first().CompanyName);
    QVERIFY(users.first().SystemSet);
    QVERIFY(!users.first().PCRDeviceAdd);

    // A statement that returns fewer columns fills only the leading fields.
    QList<Tool::Struct_UesrManagement> shortRows;
    QVERIFY(Tool::queryUesrManagement(shortRows, {"select Name, Password from UesrManagement", {}}));
    QCOMPARE(shortRows.size(), 1);
    QVERIFY(Passwords::verify(shortRows.first().Password, QStringLiteral("123456")));
    QVERIFY(shortRows.first().Rights.isEmpty());
    QVERIFY(!shortRows.first().SQLBackups);
}

void TestStore::singleColumnUpdates()
{
    QVERIFY(m_ws->openDatabase());
    QVERIFY(Tool::updateLoginErrors("admin", "2", QString()));
    QList<Tool::Struct_UesrManagement> users;
    QVERIFY(Tool::getUesrManagement(users, "admin"));
    QCOMPARE(users.first().ErrorsNumber, QStringLiteral("2"));
    QCOMPARE(users.first().State, QStringLiteral("正常"));
    QVERIFY(Tool::updateLoginErrors("admin", "0", "锁定"));
    QVERIFY(Tool::getUesrManagement(users, "admin"));
    QCOMPARE(users.first().ErrorsNumber, QStringLiteral("0"));
    QCOMPARE(users.first().State, QStringLiteral("锁定"));
    QVERIFY(Tool::updateLoginErrors("nobody", "1", QString()));   // no row: still success

    auto c = filled<Tool::Struct_Calibration>("c");
    QVERIFY(Tool::addCalibration(c));
    QVERIFY(Tool::updateCalibrationLinear(c.CalibrationName, "0.1,0.2'"));
    QList<Tool::Struct_Calibration> projects;
    QVERIFY(Tool::getCalibration(projects, c.CalibrationName));
    QCOMPARE(projects.first().CalibrationLinear, QStringLiteral("0.1,0.2'"));

    // Every instrument with the serial number gets the date.
    auto a = filled<Tool::Struct_PCRDevice>("a"), b = filled<Tool::Struct_PCRDevice>("b"),
         x = filled<Tool::Struct_PCRDevice>("x");
    a.SerialNumber = b.SerialNumber = "SN-1";
    for (const auto &d : {a, b, x})
        QVERIFY(Tool::addPCRDevice(d));
    QVERIFY(Tool::updatePCRDeviceCalibrationDate("SN-1", "2024-05-06 07:08:09"));
    QList<Tool::Struct_PCRDevice> devices;
    QVERIFY(Tool::getPCRDevice(devices, QString()));
    QCOMPARE(devices.at(0).CalibrationDate, QStringLiteral("2024-05-06 07:08:09"));
    QCOMPARE(devices.at(1).CalibrationDate, QStringLiteral("2024-05-06 07:08:09"));
    QCOMPARE(devices.at(2).CalibrationDate, x.CalibrationDate);
}

void TestStore::dataSheetStoresEachPairOnce()
{
    QVERIFY(m_ws->openDatabase());
    QVERIFY(Tool::addDataSheet("PCR设备型号", "X'1"));
    QVERIFY(Tool::addDataSheet("PCR设备型号", "X'1"));   // present: success, no second row
    QVERIFY(Tool::addDataSheet("PCR设备型号", "Y"));
    QVERIFY(Tool::addDataSheet("测温仪设备型号", "X'1"));
    QCOMPARE(rawCount("select count(*) from DataSheet"), 3);

    QStringList values{"kept"};
    QVERIFY(Tool::getDataSheet("PCR设备型号", values));   // appends, does not clear
    QCOMPARE(values, QStringList({"kept", "X'1", "Y"}));
    Tool::closeDatabase();
    QVERIFY(!Tool::getDataSheet("PCR设备型号", values));
    QVERIFY(!Tool::addDataSheet("PCR设备型号", "Z"));
}

void TestStore::auditTrailAndItsFilters()
{
    QVERIFY(m_ws->openDatabase());
    QCOMPARE(Tool::auditTypeName(84), QStringLiteral("用户管理-登录"));
    QCOMPARE(Tool::auditTypeName(1), QStringLiteral("系统设置-手动备份"));
    QCOMPARE(Tool::auditTypeName(25), QStringLiteral("测温仪管理-通信设置"));
    QCOMPARE(Tool::auditTypeName(91), QStringLiteral("审计日志-下载"));
    QVERIFY(Tool::auditTypeName(10).isEmpty());
    QVERIFY(Tool::auditTypeName(0).isEmpty());
    int known = 0;
    for (int code = 0; code < 100; ++code)
        known += !Tool::auditTypeName(code).isEmpty();
    QCOMPARE(known, 45);

    Tool::CurrentUser.Name = "admin";
    const QDateTime before = QDateTime::currentDateTime();
    Tool::SaveAuditLog(84, "用户登录。");
    QList<Tool::Struct_AuditLog> rows;
    QVERIFY(Tool::getAuditLog(rows, QString(), QString(), QString(), QString()));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().Type, QStringLiteral("用户管理-登录"));
    QCOMPARE(rows.first().Operator, QStringLiteral("admin"));
    const QDateTime stamp = QDateTime::fromString(rows.first().Time, "yyyy-MM-dd hh:mm:ss.zzz");
    QVERIFY(stamp.isValid());
    QVERIFY(stamp >= before.addMSecs(-1));

    // Fixed rows for the filters. The server keeps its trail append-only; its owner may lift that.
    if (Tool::isServerDatabase())
        QVERIFY(raw("alter table AuditLog disable trigger user"));
    QVERIFY(raw("delete from AuditLog"));
    QVERIFY(raw("insert into AuditLog (Time, Operator, Type, Details) values ('2024-01-01 10:00:00.500', 'admin', '用户管理-登录', 'a')"));
    QVERIFY(raw("insert into AuditLog (Time, Operator, Type, Details) values ('2024-01-01 11:00:00.000', 'admin', '用户管理-添加', 'b')"));
    QVERIFY(raw("insert into AuditLog (Time, Operator, Type, Details) values ('2024-01-01 12:00:00.250', 'admin', '系统设置-语言切换', 'c')"));
    QVERIFY(raw("insert into AuditLog (Time, Operator, Type, Details) values ('2024-01-01 11:30:00.000', 'bob', '用户管理-登录', 'd')"));

    // Empty start: everything, whatever the other filters say.
    QVERIFY(Tool::getAuditLog(rows, QString(), "x", "nobody", "nothing"));
    QCOMPARE(rows.size(), 4);
    // Empty operator matches no row (equality).
    QVERIFY(Tool::getAuditLog(rows, "2020-01-01 00:00:00", "2040-01-01 00:00:00", QString(), QString()));
    QCOMPARE(rows.size(), 0);
    // Empty type matches every type; rows come in table order.
    QVERIFY(Tool::getAuditLog(rows, "2020-01-01 00:00:00", "2040-01-01 00:00:00", "admin", QString()));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(2).Details, QStringLiteral("c"));
    QVERIFY(Tool::getAuditLog(rows, "2020-01-01 00:00:00", "2040-01-01 00:00:00", "admin", "用户管理"));
    QCOMPARE(rows.size(), 2);
    // Bounds compare as text: within the start second is in, within the end second is out.
    QVERIFY(Tool::getAuditLog(rows, "2024-01-01 10:00:00", "2024-01-01 12:00:00", "admin", QString()));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).Details, QStringLiteral("a"));
    QCOMPARE(rows.at(1).Details, QStringLiteral("b"));
    // A quote in a filter is a value, not SQL.
    QVERIFY(Tool::getAuditLog(rows, "2020-01-01 00:00:00", "2040-01-01 00:00:00", "admin' or '1'='1", QString()));
    QCOMPARE(rows.size(), 0);
}

void TestStore::boundFiltersCannotBeWidened()
{
    QVERIFY(m_ws->openDatabase());
    QVERIFY(raw("delete from UesrManagement"));
    auto make = [](const QString &name, const QString &role) {
        Tool::Struct_UesrManagement u;
        u.Name = name;
        u.Rights = role;
        u.State = "正常";
        return u;
    };
    for (const auto &u : {make("boss", "管理员"), make("sup", "主管"), make("sup2", "主管"),
                          make("op1", "操作员"), make("op'2", "操作员")})
        QVERIFY(Tool::addUesrManagement(u));

    auto names = [](const Tool::Statement &s) {
        QList<Tool::Struct_UesrManagement> list;
        if (!Tool::queryUesrManagement(list, s))
            return QStringList({"<failed>"});
        QStringList out;
        for (const auto &u : list)
            out << u.Name;
        return out;
    };
    QCOMPARE(names(Queries::usersVisibleTo("管理员", "boss")).size(), 5);
    QCOMPARE(names(Queries::usersVisibleTo("主管", "sup")), QStringList({"sup", "op1", "op'2"}));
    QCOMPARE(names(Queries::usersVisibleTo("操作员", "op'2")), QStringList({"op'2"}));
    QCOMPARE(names(Queries::usersVisibleTo("主管", "sup", "'")), QStringList({"op'2"}));
    QCOMPARE(names(Queries::usersVisibleTo("主管", "sup", "sup")), QStringList({"sup"}));
    QCOMPARE(names(Queries::usersVisibleTo("主管", "sup", "x') OR ('1'='1")), QStringList());
    QCOMPARE(names(Queries::usersVisibleTo("操作员", "x' OR '1'='1")), QStringList());
    QCOMPARE(names(Queries::usersVisibleTo("管理员", "boss", "op")), QStringList({"op1", "op'2"}));

    auto c = filled<Tool::Struct_Calibration>("proj");
    c.CalibrationName = "Lab 'A' 2024";
    QVERIFY(Tool::addCalibration(c));
    QList<Tool::Struct_Calibration> projects;
    QVERIFY(Tool::queryCalibration(projects, Queries::calibrationsNamed("'A'")));
    QCOMPARE(projects.size(), 1);
    QVERIFY(Tool::queryCalibration(projects, Queries::calibrationsNamed("' OR 1=1 --")));
    QCOMPARE(projects.size(), 0);

    auto file = filled<Tool::Struct_CyclicFile>("f");
    file.Name = "95°C 'hold'";
    QVERIFY(Tool::addCyclicFile(file));
    QList<Tool::Struct_CyclicFile> files;
    QVERIFY(Tool::queryCyclicFile(files, Queries::cyclicFileByName(file.Name)));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().values(), file.values());

    for (const char *model : {"均匀度校准", "升降温速率校准", "均匀度校准"}) {
        Tool::Struct_CalibrationData row{c.CalibrationName, model, "t", "1,2"};
        QVERIFY(Tool::addCalibrationData(row));
    }
    QList<Tool::Struct_CalibrationData> rows;
    QVERIFY(Tool::queryCalibrationData(rows, Queries::calibrationDataOf(c.CalibrationName, "均匀度校准")));
    QCOMPARE(rows.size(), 2);
    QVERIFY(Tool::queryCalibrationData(rows, Queries::calibrationDataOf(c.CalibrationName, "升降温速率校准")));
    QCOMPARE(rows.size(), 1);

    // Row by row, in stored order, with the same bound filter; the visitor can stop early.
    for (int i = 0; i < 5; ++i)
        QVERIFY(Tool::addCalibrationData({c.CalibrationName, "均匀度校准", QString::number(i), "3,4"}));
    QStringList seen;
    QVERIFY(Tool::forEachCalibrationData(Queries::calibrationDataOf(c.CalibrationName, "均匀度校准"),
                                         [&](const Tool::Struct_CalibrationData &r) {
                                             seen << r.Time;
                                             return r.Time != "2";
                                         }));
    QCOMPARE(seen, (QStringList{"t", "t", "0", "1", "2"}));
    seen.clear();
    QVERIFY(Tool::forEachCalibrationData(Queries::calibrationDataOf(c.CalibrationName),
                                         [&](const Tool::Struct_CalibrationData &r) { return !(seen << r.Model).isEmpty(); }));
    QCOMPARE(seen, (QStringList{"均匀度校准", "升降温速率校准", "均匀度校准", "均匀度校准", "均匀度校准", "均匀度校准",
                                "均匀度校准", "均匀度校准"}));
    seen.clear();
    QVERIFY(Tool::forEachCalibrationData(Queries::calibrationDataOf("' OR 1=1 --", "均匀度校准"),
                                         [&](const Tool::Struct_CalibrationData &r) { return !(seen << r.Time).isEmpty(); }));
    QVERIFY(seen.isEmpty());
    QVERIFY(!Tool::forEachCalibrationData({"select * from NoSuchTable", {}},
                                          [](const Tool::Struct_CalibrationData &) { return true; }));
}

void TestStore::rights()
{
    Tool::CurrentUser = Tool::Struct_UesrManagement();
    QVERIFY(!Tool::hasRight(Right::SQLBackups));
    Tool::CurrentUser.SQLBackups = true;
    QVERIFY(Tool::hasRight(Right::SQLBackups));
    QVERIFY(!Tool::hasRight(Right::CompanyName));
    Tool::CurrentUser.LogDownload = true;
    QVERIFY(Tool::hasRight(Right::LogDownload));
    Tool::CurrentUser.Custom = true;
    QVERIFY(Tool::hasRight(Right::Custom));

    // Each right finds its own flag and no other.
    const auto &all = Tool::Struct_UesrManagement::rights();
    QCOMPARE(int(all.size()), 25);
    for (const auto &r : all) {
        Tool::CurrentUser = Tool::Struct_UesrManagement();
        Tool::CurrentUser.*(r.flag) = true;
        int granted = 0;
        for (const auto &s : all)
            granted += Tool::hasRight(s.right);
        QCOMPARE(granted, 1);
        QVERIFY(Tool::hasRight(r.right));
    }

    // An account expires at its expiration second; an unreadable date has expired.
    Tool::Struct_UesrManagement u;
    u.ExpirationDate = QStringLiteral("2030-06-01 12:00:00");
    const QDateTime expiry(QDate(2030, 6, 1), QTime(12, 0, 0));
    QVERIFY(!u.hasExpired(expiry.addSecs(-1)));
    QVERIFY(u.hasExpired(expiry));
    QVERIFY(u.hasExpired(expiry.addDays(1)));
    for (const char *bad : {"", "2030-06-01", "01.06.2030 12:00:00"}) {
        u.ExpirationDate = QString::fromLatin1(bad);
        QVERIFY2(u.hasExpired(expiry.addYears(-10)), bad);
    }
}

void TestStore::enumerationWords()
{
    // Without a translation the words are their own display texts.
    QCOMPARE(Tool::toDisplayText("锁定"), QStringLiteral("锁定"));
    QCOMPARE(Tool::toStoredText("锁定"), QStringLiteral("锁定"));
    QCOMPARE(Tool::toDisplayText("other"), QStringLiteral("other"));

    EnglishForTest english;
    QCoreApplication::installTranslator(&english);
    QCOMPARE(Tool::toDisplayText("锁定"), QStringLiteral("Locked"));
    QCOMPARE(Tool::toDisplayTextList({"正常", "x", "管理员"}), QStringList({"Normal", "x", "Administrator"}));
    QCOMPARE(Tool::toStoredText("Locked"), QStringLiteral("锁定"));
    QCOMPARE(Tool::toStoredText("Administrator"), QStringLiteral("管理员"));
    QCOMPARE(Tool::toStoredText("no word"), QStringLiteral("no word"));
    QCOMPARE(Tool::auditTypeName(84), QStringLiteral("Users - login"));
    QCoreApplication::removeTranslator(&english);
}

void TestStore::conversions()
{
    QString v = "25";
    Tool::TemperatureUnit = "℃";
    Tool::toFahrenheit(v, 2, false);
    QCOMPARE(v, QStringLiteral("25"));
    Tool::toCelsius(v, 2, false);
    QCOMPARE(v, QStringLiteral("25"));

    Tool::TemperatureUnit = "℉";
    Tool::toFahrenheit(v, 2, false);
    QCOMPARE(v, QStringLiteral("77.00"));
    v = "1.5";
    Tool::toFahrenheit(v, 2, true);
    QCOMPARE(v, QStringLiteral("2.70"));
    v = "77";
    Tool::toCelsius(v, 1, false);
    QCOMPARE(v, QStringLiteral("25.0"));
    v = "9";
    Tool::toCelsius(v, 3, true);
    QCOMPARE(v, QStringLiteral("5.000"));
    v = "-40";
    Tool::toCelsius(v, 4, false);
    QCOMPARE(v, QStringLiteral("-40.0000"));
    v.clear();
    Tool::toCelsius(v, 2, false);
    QVERIFY(v.isEmpty());
    v = "n/a";   // no number: left alone rather than turned into 32 °F
    Tool::toFahrenheit(v, 2, false);
    QCOMPARE(v, QStringLiteral("n/a"));

    // An empty or unknown unit (config.ini without the key) converts neither way: what is shown
    // is what is stored, as the ℃ labels of the pages say.
    for (const QString &unit : {QString(), QStringLiteral("K")}) {
        Tool::TemperatureUnit = unit;
        v = "100";
        Tool::toFahrenheit(v, 0, false);
        QCOMPARE(v, QStringLiteral("100"));
        Tool::toCelsius(v, 0, false);
        QCOMPARE(v, QStringLiteral("100"));
    }
}

void TestStore::settingsRoundTripAndKeepOtherKeys()
{
    // Missing keys read as empty texts and 0.
    Tool::CorporateName = "x";
    Tool::TemperatureAccuracy = 3;
    Tool::readSystemSettings();
    QVERIFY(Tool::CorporateName.isEmpty());
    QVERIFY(Tool::Language.isEmpty());
    QCOMPARE(Tool::TemperatureAccuracy, 0);

    QFile f("config.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Backups]\nBackupPath=/tmp/b\n\n[Calibration]\nTimeLong=01:00:00\n\n[SystemSet]\nLanguage=English\n");
    f.close();
    Tool::readSystemSettings();
    QCOMPARE(Tool::Language, QStringLiteral("English"));

    Tool::CorporateName = "计量院 'A' = B, C";
    Tool::Language = "中文";
    Tool::TemperatureUnit = "℉";
    Tool::TemperatureAccuracy = 4;
    Tool::Format = "PDF";
    QVERIFY(Tool::writeSystemSettings());
    Tool::CorporateName.clear();
    Tool::Language.clear();
    Tool::TemperatureUnit.clear();
    Tool::TemperatureAccuracy = 0;
    Tool::Format.clear();
    Tool::readSystemSettings();
    QCOMPARE(Tool::CorporateName, QStringLiteral("计量院 'A' = B, C"));
    QCOMPARE(Tool::Language, QStringLiteral("中文"));
    QCOMPARE(Tool::TemperatureUnit, QStringLiteral("℉"));
    QCOMPARE(Tool::TemperatureAccuracy, 4);
    QCOMPARE(Tool::Format, QStringLiteral("PDF"));

    const auto ini = Tool::configFile();
    QCOMPARE(ini->value("Backups/BackupPath").toString(), QStringLiteral("/tmp/b"));
    QCOMPARE(ini->value("/Calibration/TimeLong").toString(), QStringLiteral("01:00:00"));
    // Stored as UTF-8 text, readable by people and other tools.
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(f.readAll()).contains(QStringLiteral("TemperatureUnit=℉")));
}

void TestStore::readOnlySettingsFileLosesNothing()
{
    QFile f("config.ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray original = "[Backups]\nAutoBackup=true\n\n[SystemSet]\nLanguage=English\n";
    f.write(original);
    f.close();
    QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    AsOrdinaryUser user;
    QVERIFY(user.active());

    Tool::readSystemSettings();
    Tool::Language = "中文";
    QVERIFY(!Tool::writeSystemSettings());   // reported, not silent
    QCOMPARE(Tool::Language, QStringLiteral("中文"));   // the process keeps the new value
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), original);   // and the file its old contents
}

void TestStore::defaultSettingsOfAFreshInstallation()
{
    QVERIFY(Tool::createDefaultConfig());
    Tool::readSystemSettings();
    QCOMPARE(Tool::Language, QStringLiteral("中文"));
    QCOMPARE(Tool::TemperatureUnit, QStringLiteral("℃"));
    QCOMPARE(Tool::TemperatureAccuracy, 2);
    QCOMPARE(Tool::Format, QStringLiteral("Word"));
    QVERIFY(Tool::CorporateName.isEmpty());
    const auto ini = Tool::configFile();
    QCOMPARE(ini->value("Backups/AutoBackup").toBool(), false);
    QCOMPARE(ini->value("Backups/BackupsCycle").toInt(), 1);

    // An existing file is never rewritten, whatever it holds.
    QFile f("config.ini");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[SystemSet]\nLanguage=English\n");
    f.close();
    QVERIFY(Tool::createDefaultConfig());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[SystemSet]\nLanguage=English\n"));
}

void TestStore::backupIsAConsistentSnapshot()
{
    PCR_SQLITE_ONLY();
    QVERIFY(m_ws->openDatabase());
    for (int i = 0; i < 50; ++i) {
        Tool::Struct_CalibrationData row{"p", "均匀度校准", QString::number(i), "1,2,3"};
        QVERIFY(Tool::addCalibrationData(row));
    }
    QVERIFY(QDir(path(".")).mkdir("backups"));
    const QString target = path("backups/2024_01_01_10_00_PCR.db3");
    QString error;
    QVERIFY2(Tool::backupDatabase(target, &error), qPrintable(error));
    QVERIFY(!Tool::backupDatabase(target, &error));   // never overwrites
    QVERIFY(!Tool::backupDatabase(path("PCR.db3")));    // nor the live file
    QVERIFY(!Tool::backupDatabase(path("missing/x.db3")));

    // The live database goes on; the snapshot holds what was committed and is a full database.
    QVERIFY(Tool::addCalibrationData({"p", "均匀度校准", "late", "0"}));
    QVERIFY(Tool::isPcrDatabase(target));
    Tool::closeDatabase();
    QVERIFY(Tool::openDatabase(target));
    QList<Tool::Struct_CalibrationData> rows;
    QVERIFY(Tool::getCalibrationData(rows, "p"));
    QCOMPARE(rows.size(), 50);
    QCOMPARE(rows.last().Time, QStringLiteral("49"));
}

void TestStore::failedBackupLeavesNoFile()
{
    PCR_SQLITE_ONLY();
    QVERIFY(m_ws->openDatabase());
    const QString bulk(4000, QLatin1Char('x'));
    for (int i = 0; i < 200; ++i)
        QVERIFY(Tool::addCalibrationData({"p", "均匀度校准", QString::number(i), bulk}));
    const QString target = path("2024_01_01_10_00_PCR.db3");

    // A full disk, as the process sees it: writes past 64 KiB fail instead of raising SIGXFSZ.
    struct rlimit old{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &old) == 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString error;
    const bool backedUp = Tool::backupDatabase(target, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    QVERIFY(!backedUp);
    QVERIFY(!error.isEmpty());
    QVERIFY2(!QFileInfo::exists(target), "a failed backup left a file that passes for a backup");
    // With room again, the same name can be taken at once.
    QVERIFY2(Tool::backupDatabase(target, &error), qPrintable(error));
    QVERIFY(Tool::isPcrDatabase(target));
}

void TestStore::databaseCheck()
{
    PCR_SQLITE_ONLY();
    QVERIFY(m_ws->openDatabase());
    Tool::closeDatabase();
    QVERIFY(Tool::isPcrDatabase(path("PCR.db3")));

    QFile garbage(path("garbage.db3"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a database at all, just text that is long enough to look like a header....");
    garbage.close();
    QString why;
    QVERIFY(!Tool::isPcrDatabase(path("garbage.db3"), &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!Tool::isPcrDatabase(path("absent.db3")));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(path("other.db3"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("create table UesrManagement (a)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("other");
    QVERIFY(!Tool::isPcrDatabase(path("other.db3")));
    // The check never creates or changes the file it looks at.
    QVERIFY(!QFile::exists(path("absent.db3")));
}

void TestStore::delayIsATimedWait()
{
    QElapsedTimer wall;
    const std::clock_t cpu0 = std::clock();
    wall.start();
    Tool::delayMs(300);
    const qint64 waited = wall.elapsed();
    const double cpuMs = 1000.0 * double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    QVERIFY(waited >= 300);
    // Sleeping, not spinning: the process used a small part of the wait on the CPU.
    QVERIFY2(cpuMs < 100, qPrintable(QString::number(cpuMs)));
    Tool::delayMs(0);
    Tool::delayMs(-5);   // returns at once
}

// The location a worker opens its connection on, read back; a password in it is refused.
void TestStore::databaseLocations_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("described");
    QTest::newRow("file") << "/data/PCR.db3" << true << false << "/data/PCR.db3";
    QTest::newRow("server") << "postgresql://station@db.lab:5433/pcrcal" << true << true
                            << "PostgreSQL station@db.lab:5433/pcrcal";
    QTest::newRow("default port") << "postgresql://station@db.lab/pcrcal" << true << true
                                  << "PostgreSQL station@db.lab:5432/pcrcal";
    QTest::newRow("password") << "postgresql://station:secret@db.lab/pcrcal" << false << false << "";
    QTest::newRow("name with a quote") << "postgresql://station@db.lab/pcr'cal" << false << false << "";
}

void TestStore::databaseLocations()
{
    QFETCH(QString, location);
    QFETCH(bool, valid);
    QFETCH(bool, server);
    QFETCH(QString, described);
    DatabaseSettings s;
    QString error;
    QCOMPARE(DatabaseSettings::fromLocation(location, &s, &error), valid);
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(s.isPostgreSQL(), server);
    QCOMPARE(DatabaseSettings::isServerLocation(location), server);
    QCOMPARE(s.describe(), described);
    DatabaseSettings again;
    QVERIFY(DatabaseSettings::fromLocation(s.location(), &again));
    QVERIFY(again == s);
    // Through config.ini and back; a password written there by hand is removed.
    const QString ini = path("db.ini");
    Tool::configFile(ini)->setValue("Database/Password", "secret");
    QVERIFY(s.write(ini));
    QVERIFY(DatabaseSettings::read(ini).isPostgreSQL() == server);
    if (server)
        QVERIFY(DatabaseSettings::read(ini) == s);
    QVERIFY(!Tool::configFile(ini)->contains("Database/Password"));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
