/*
 * Finds or starts a local XNAT test server and steers it through HTTP requests below /_control/.
 * Shared first tries the server described in a port file and otherwise calls StartPrivate, which
 * spawns one and reads its ports from its output; ReadFacts parses the same JSON in both cases.
 * Each XnatTestScope registers a key of its own on creation and removes it on destruction, and its
 * methods are requests below that key. They all pass through Control, which sends them with
 * BlockingHttp and throws when the server refuses.
 */
#include "tarvicXnatTestServer.h"

#include <QFile>
#include <QUuid>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the server
// inherits the test's environment.
extern char ** environ;

namespace tarvic::testing
{
namespace
{
struct HttpReply
{
  int status = 0;
  QByteArray body;
};

/** One HTTP/1.1 request to 127.0.0.1 on a fresh connection, answered in full. */
HttpReply BlockingHttp(int port, const QByteArray & method, const QByteArray & target, const QByteArray & body)
{
  const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socketFd < 0)
  {
    throw std::runtime_error("no socket for the XNAT test server");
  }
  // Limits each single wait to send or receive to 15 seconds, so a silent server cannot block a
  // test forever. NextHeldRequest keeps its waits well below this.
  timeval limit{ 15, 0 };
  ::setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  ::setsockopt(socketFd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (::connect(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
  {
    ::close(socketFd);
    throw std::runtime_error("XNAT test server not reachable on port " + std::to_string(port));
  }
  // "Connection: close" makes the server end the connection after its reply, which is what ends
  // the receive loop below; the reply's length is never parsed.
  const QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                             "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                             "\r\n\r\n" + body;
  for (qsizetype sent = 0; sent < request.size();)
  {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the server into an error return, where SIGPIPE would end the whole test program.
    const ssize_t written = ::send(socketFd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
    if (written <= 0)
    {
      ::close(socketFd);
      throw std::runtime_error("XNAT test server closed the control connection");
    }
    sent += written;
  }
  QByteArray reply;
  char buffer[65536];
  for (ssize_t got; (got = ::recv(socketFd, buffer, sizeof(buffer), 0)) > 0;)
  {
    reply.append(buffer, int(got));
  }
  ::close(socketFd);
  const int headerEnd = reply.indexOf("\r\n\r\n");
  const QList<QByteArray> statusLine = reply.left(reply.indexOf("\r\n")).split(' ');
  // The status line "HTTP/1.1 200 OK" splits into three parts, of which the second is the code.
  // Without the blank line after the headers the reply was cut short or empty.
  if (headerEnd < 0 || statusLine.size() < 2)
  {
    throw std::runtime_error("XNAT test server sent no complete reply");
  }
  // The 4 skips the blank line's "\r\n\r\n". A code that is no number becomes 0, which Control
  // refuses like any other status outside 200 to 299.
  return HttpReply{ statusLine.at(1).toInt(), reply.mid(headerEnd + 4) };
}

// The environment variable wins over the path compiled in; set but empty, it counts as not set.
QString PortFile()
{
  const QByteArray fromEnvironment = qgetenv("XNAT_SERVER_PORT_FILE");
  return fromEnvironment.isEmpty() ? QStringLiteral(TARVIC_XNAT_SERVER_PORT_FILE) : QString::fromLocal8Bit(fromEnvironment);
}

/** Reads one line from a pipe, waiting at most `seconds`. */
QByteArray ReadLine(int fd, int seconds)
{
  QByteArray line;
  // The steady clock keeps the limit right even when the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!line.endsWith('\n') && std::chrono::steady_clock::now() < deadline)
  {
    pollfd waiting{ fd, POLLIN, 0 };
    // Polling in steps of 200 ms brings the loop back to the deadline test, where a plain read
    // would block for as long as the server stays silent.
    if (::poll(&waiting, 1, 200) <= 0)
    {
      continue;
    }
    char character = 0;
    // End of file means that the writing process has gone. Leaving the loop returns the incomplete
    // line at once instead of waiting out the deadline.
    if (::read(fd, &character, 1) != 1)
    {
      break;
    }
    line.append(character);
  }
  return line;
}
} // namespace

// Server ------------------------------------------------------------------------------------------

XnatTestServer & XnatTestServer::Shared()
{
  static std::unique_ptr<XnatTestServer> shared;
  static std::mutex mutex;
  // Held through the whole search and start, so two threads asking at the same time cannot start
  // two servers. If starting throws, shared stays empty and a later call tries again.
  std::lock_guard<std::mutex> lock(mutex);
  if (!shared)
  {
    QFile portFile(PortFile());
    if (portFile.open(QIODevice::ReadOnly))
    {
      std::unique_ptr<XnatTestServer> fixture(new XnatTestServer);
      try
      {
        // The port may by now belong to another server, so the one answering must report the same
        // pid as the file. The comparison uses doubles because that is how JSON numbers are read.
        if (fixture->ReadFacts(portFile.readAll()) &&
            fixture->Control("GET", QStringLiteral("info")).object().value(QStringLiteral("pid")).toDouble() ==
              double(fixture->m_Pid))
        {
          shared = std::move(fixture);
        }
      }
      catch (const std::exception &)
      {
        // a port file left by a server that is gone: start one of our own below
      }
    }
    if (!shared)
    {
      shared = StartPrivate();
    }
  }
  return *shared;
}

std::unique_ptr<XnatTestServer> XnatTestServer::StartPrivate(const QString & archive)
{
  int output[2];
  if (::pipe(output) != 0)
  {
    throw std::runtime_error("no pipe for the XNAT test server");
  }
  // The child carries out these actions in the order they are added: standard output becomes the
  // pipe's write end, then its copy of the read end is closed.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Not the test's own error output: CTest waits for a test's output to close, and the server
  // outlives the test by up to a second. The server's faults show as "did not start" below.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string parent = std::to_string(::getpid());
  const std::string archiveName = archive.toStdString();
  std::vector<std::string> arguments{ TARVIC_SYSTEM_PYTHON,
                                      TARVIC_XNAT_SERVER_LAUNCHER,
                                      "serve",
                                      "--archive",
                                      archiveName,
                                      "--parent-pid",
                                      parent,
                                      "--idle-exit",
                                      "900" };
  // Holds pointers into the strings of arguments, which therefore must stay unchanged until the
  // spawn. The closing null pointer marks the end of the list.
  std::vector<char *> argv;
  for (std::string & argument : arguments)
  {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the Python macro has to be a path. It returns an error
  // number directly, 0 meaning success.
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent's write end is closed next; if it stayed open, ReadLine would never see the end of
  // file when the server dies early.
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  if (spawned != 0)
  {
    ::close(output[0]);
    throw std::runtime_error("could not start " TARVIC_SYSTEM_PYTHON);
  }
  const QByteArray facts = ReadLine(output[0], 30);
  ::close(output[0]);
  std::unique_ptr<XnatTestServer> server(new XnatTestServer);
  // Both fields are set before ReadFacts: m_Private makes it keep the pid of the spawned child,
  // the one waitpid can collect, and Stop needs both to end the server if the facts are unusable.
  server->m_Private = true;
  server->m_Pid = pid;
  if (!server->ReadFacts(facts))
  {
    server->Stop();
    throw std::runtime_error("the XNAT test server did not start");
  }
  return server;
}

XnatTestServer::~XnatTestServer()
{
  Stop();
}

// Text that is not a JSON object yields an empty one, so the ports become 0 and the result is
// false. That covers an empty line from a server that never started as well as a broken port file.
bool XnatTestServer::ReadFacts(const QByteArray & json)
{
  const QJsonObject facts = QJsonDocument::fromJson(json).object();
  m_HttpPort = facts.value(QStringLiteral("http")).toInt();
  m_HttpsPort = facts.value(QStringLiteral("https")).toInt();
  m_CaBundle = facts.value(QStringLiteral("caBundle")).toString();
  if (!m_Private)
  {
    m_Pid = static_cast<long long>(facts.value(QStringLiteral("pid")).toDouble());
  }
  return m_HttpPort > 0;
}

QString XnatTestServer::HttpUrl() const
{
  return QStringLiteral("http://127.0.0.1:%1").arg(m_HttpPort);
}

QString XnatTestServer::HttpsUrl() const
{
  return QStringLiteral("https://127.0.0.1:%1").arg(m_HttpsPort);
}

// An empty body object is sent as no body at all. A successful reply that is not JSON gives a null
// document, from which callers read empty objects, empty arrays and zeros.
QJsonDocument XnatTestServer::Control(const QByteArray & method, const QString & path, const QJsonObject & body) const
{
  const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
  const HttpReply reply = BlockingHttp(m_HttpPort, method, "/_control/" + path.toUtf8(), payload);
  if (reply.status < 200 || reply.status >= 300)
  {
    throw std::runtime_error("XNAT test server refused " + method.toStdString() + " " + path.toStdString() + ": " +
                             reply.body.toStdString());
  }
  return QJsonDocument::fromJson(reply.body);
}

void XnatTestServer::Stop()
{
  // Only a server started by StartPrivate is ended; one found through the port file keeps running
  // for others. The pid test makes a second call, such as the destructor's after an explicit Stop,
  // do nothing.
  if (!m_Private || m_Pid <= 0)
  {
    return;
  }
  try
  {
    Control("POST", QStringLiteral("shutdown"));
  }
  catch (const std::exception &)
  {
    ::kill(pid_t(m_Pid), SIGTERM);
  }
  // Waits up to 200 * 50 ms = 10 seconds for the server to leave by itself before it is killed.
  for (int wait = 0; wait < 200; ++wait)
  {
    // 0 means still running. The pid means the child was collected, and -1 that there is no child
    // to wait for; either way the wait is over.
    if (::waitpid(pid_t(m_Pid), nullptr, WNOHANG) != 0)
    {
      m_Pid = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid_t(m_Pid), SIGKILL);
  ::waitpid(pid_t(m_Pid), nullptr, 0);
  // Forgets the pid, since the system may give it to another process that a later Stop must not
  // signal.
  m_Pid = 0;
}

// Logged requests ---------------------------------------------------------------------------------

QList<QByteArray> XnatLoggedRequest::Header(const QByteArray & name) const
{
  QList<QByteArray> values;
  for (const auto & header : headers)
  {
    // HTTP header names do not depend on case. A header sent several times yields all its values
    // in logged order.
    if (header.first.compare(name, Qt::CaseInsensitive) == 0)
    {
      values << header.second;
    }
  }
  return values;
}

// The last value wins for a repeated key: "a=1&a=2" gives 2. A missing key gives an empty string,
// just like an empty value; QueryKeys tells the two apart.
QString XnatLoggedRequest::QueryValue(const QString & key) const
{
  QString value;
  for (const auto & item : query)
  {
    if (item.first == key)
    {
      value = item.second;
    }
  }
  return value;
}

QStringList XnatLoggedRequest::QueryKeys() const
{
  QStringList keys;
  for (const auto & item : query)
  {
    keys << item.first;
  }
  return keys;
}

// Scope -------------------------------------------------------------------------------------------

XnatTestScope::XnatTestScope(const QString & archive, XnatTestServer & server)
  : m_Server(server)
{
  static std::atomic<int> counter{ 0 };
  // Keeps scopes apart on a shared server: the pid separates test programs, the counter the scopes
  // within one, and the random part covers a pid used again later.
  m_Key =
    QStringLiteral("cxx-%1-%2-%3").arg(::getpid()).arg(++counter).arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
  m_Server.Control("PUT", QStringLiteral("scopes/") + m_Key, QJsonObject{ { QStringLiteral("archive"), archive } });
}

XnatTestScope::~XnatTestScope()
{
  // An exception leaving a destructor would end the test program, so a failed removal is
  // swallowed.
  try
  {
    m_Server.Control("DELETE", QStringLiteral("scopes/") + m_Key);
  }
  catch (const std::exception &)
  {
    // the server is gone already (a test stopped it)
  }
}

QString XnatTestScope::Url() const
{
  return m_Server.HttpUrl() + QStringLiteral("/_scopes/") + m_Key;
}

QString XnatTestScope::TlsUrl() const
{
  return m_Server.HttpsUrl() + QStringLiteral("/_scopes/") + m_Key;
}

void XnatTestScope::SetKnobs(const QJsonObject & knobs)
{
  m_Server.Control("PUT", QStringLiteral("scopes/%1/knobs").arg(m_Key), knobs);
}

void XnatTestScope::SetRules(const QJsonArray & rules)
{
  SetKnobs(QJsonObject{ { QStringLiteral("rules"), rules } });
}

namespace
{
XnatLoggedRequest LoggedRequestOf(const QJsonObject & entry)
{
  XnatLoggedRequest request;
  request.sequence = entry.value(QStringLiteral("sequence")).toInt();
  request.method = entry.value(QStringLiteral("method")).toString();
  request.path = entry.value(QStringLiteral("path")).toString();
  request.target = entry.value(QStringLiteral("target")).toString();
  request.connection = entry.value(QStringLiteral("connection")).toString();
  request.tls = entry.value(QStringLiteral("tls")).toBool();
  // Read as a double because toInt would give 0 for a count beyond the range of int.
  request.bodyBytes = static_cast<long long>(entry.value(QStringLiteral("bodyBytes")).toDouble());
  request.sentBytes = static_cast<long long>(entry.value(QStringLiteral("sentBytes")).toDouble());
  const QJsonValue status = entry.value(QStringLiteral("status"));
  // The log holds either a number or a text here; both become a string, so 404 turns into "404".
  request.status = status.isDouble() ? QString::number(status.toInt()) : status.toString();
  for (const QJsonValue & item : entry.value(QStringLiteral("query")).toArray())
  {
    request.query << qMakePair(item.toArray().at(0).toString(), item.toArray().at(1).toString());
  }
  for (const QJsonValue & header : entry.value(QStringLiteral("headers")).toArray())
  {
    request.headers << qMakePair(header.toArray().at(0).toString().toUtf8(), header.toArray().at(1).toString().toUtf8());
  }
  return request;
}
} // namespace

QList<XnatLoggedRequest> XnatTestScope::RequestLog() const
{
  QList<XnatLoggedRequest> requests;
  const QJsonArray entries = m_Server.Control("GET", QStringLiteral("scopes/%1/log").arg(m_Key)).array();
  for (const QJsonValue & value : entries)
  {
    requests << LoggedRequestOf(value.toObject());
  }
  return requests;
}

bool XnatTestScope::NextHeldRequest(XnatLoggedRequest & request, int milliseconds) const
{
  // In pieces well below the control connection's own time-out.
  const int piece = 5000;
  // Splits the wait into requests of at most 5 seconds: 12000 ms becomes 5000, 5000 and 2000. Zero
  // or a negative time still asks once, with waitMs=0. When nothing is held in time, request is
  // left untouched.
  for (int left = qMax(milliseconds, 0);; left -= piece)
  {
    const QJsonValue held = m_Server
                              .Control("POST",
                                       QStringLiteral("scopes/%1/held/next?waitMs=%2").arg(m_Key).arg(qMin(left, piece)))
                              .object()
                              .value(QStringLiteral("request"));
    if (held.isObject())
    {
      request = LoggedRequestOf(held.toObject());
      return true;
    }
    if (left <= piece)
    {
      return false;
    }
  }
}

void XnatTestScope::Release(const XnatLoggedRequest & request) const
{
  // Only the sequence number identifies the held request, so it must come from this scope's own
  // log or NextHeldRequest.
  m_Server.Control("POST", QStringLiteral("scopes/%1/held/%2/release").arg(m_Key).arg(request.sequence));
}

void XnatTestScope::ClearRequestLog()
{
  m_Server.Control("DELETE", QStringLiteral("scopes/%1/log").arg(m_Key));
}

void XnatTestScope::ExpireSessions()
{
  m_Server.Control("POST", QStringLiteral("scopes/%1/expire-sessions").arg(m_Key));
}

void XnatTestScope::StopSessionClock()
{
  m_Server.Control("POST", QStringLiteral("scopes/%1/clock/stop").arg(m_Key));
}

void XnatTestScope::AdvanceSessionClock(int milliseconds)
{
  m_Server.Control("POST", QStringLiteral("scopes/%1/clock/advance?ms=%2").arg(m_Key).arg(milliseconds));
}

int XnatTestScope::SessionCount() const
{
  return m_Server.Control("GET", QStringLiteral("scopes/%1/sessions").arg(m_Key))
    .object()
    .value(QStringLiteral("count"))
    .toInt();
}

} // namespace tarvic::testing
