// The file manager and notification layers against fake services on a
// private message bus.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/file_manager.h"
#include "platform/notifications.h"
#include "plugins/update_support.h"

// POSIX leaves it to the program to declare this variable; it is passed on so that the daemon
// inherits the test's environment.
extern char** environ;

namespace fc::platform {
namespace {

// A dbus-daemon of the test's own, with no activatable services.
class PrivateBus {
 public:
  // Starts the daemon and waits until it has printed its address. If the pipe or the start fails,
  // address_ stays empty, and SetUp turns that into a test failure.
  explicit PrivateBus(const std::filesystem::path& dir) {
    const auto config = dir / "bus.conf";
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:dir=" << dir.string()
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's standard output becomes the write end of the pipe, which is where
    // --print-address=1 sends the address.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string config_arg = "--config-file=" + config.string();
    const char* argv[] = {"dbus-daemon", config_arg.c_str(), "--nofork", "--print-address=1", nullptr};
    // The pid is not reliable after a failed spawn, so it is set back to 0, the value by which the
    // read loop and the destructor know that there is no daemon.
    if (posix_spawn(&pid_, "/usr/bin/dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's copy of the write end is closed before reading. A daemon that dies early thus
    // gives end of file and an unfinished address, where an open copy would make the read block
    // for ever. The newline ends the address and is not stored.
    char c;
    while (pid_ != 0 && ::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out[0]);
  }
  // After the signal the child is waited for, so no zombie is left and the daemon is gone before
  // the fixture removes its folder.
  ~PrivateBus() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = 0;
  std::string address_;
};

// A service on the private bus that records its method calls and answers
// each with its entry of `answers` (GVariant texts by method name).
class FakeService {
 public:
  // The thread starts in the body, when all members are initialised, and the constructor returns
  // only after run() has registered the object and asked for the name. A test can therefore call
  // the service at once.
  FakeService(std::string address, std::string name, std::string path, std::string xml,
              std::map<std::string, std::string> answers)
      : address_(std::move(address)),
        name_(std::move(name)),
        path_(std::move(path)),
        xml_(std::move(xml)),
        answers_(std::move(answers)) {
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return ready_; });
  }
  ~FakeService() {
    // The quit request is queued on the service's own context instead of being made from this
    // thread. If run() has reported ready but not yet entered its loop, the request waits there; a
    // direct g_main_loop_quit at that moment would be lost, and the join would never end.
    g_main_context_invoke(
        context_,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
  }
  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  static void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant* params,
                      GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeService*>(data);
    gchar* text = g_variant_print(params, FALSE);
    {
      // The lock covers just the list shared with calls(); the reply is sent after it is released.
      std::lock_guard lock(self->mutex_);
      self->calls_.push_back(std::string(method) + text);
    }
    g_free(text);
    const std::string& answer = self->answers_[method];
    // The text must parse to a tuple that matches the method's out arguments. In "(uint32 7,)" the
    // comma makes a tuple of one element, and the type word is needed because a bare 7 would be
    // read as a signed integer.
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_parse(nullptr, answer.c_str(), nullptr, nullptr, nullptr));
  }

  void run() {
    context_ = g_main_context_new();
    // GDBus delivers method calls to the context that is the thread's default when the object is
    // registered, so this push has to come before the registration. Without it the calls would go
    // to the global context, which this thread does not run.
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    // A connection made by address needs the message bus flag to introduce itself to the bus;
    // without it the bus would not accept the name request below.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml_.c_str(), nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeService::on_call, nullptr, nullptr, {}};
    guint id =
        g_dbus_connection_register_object(bus, path_.c_str(), node->interfaces[0], &vtable, this, nullptr, nullptr);
    // The object is registered before the name is requested, so a client that finds the name owned
    // also finds the object behind it.
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name_.c_str(), 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (owned != nullptr) g_variant_unref(owned);
    {
      // Setting the flag under the mutex means the constructor cannot miss the wake-up between
      // testing ready_ and going to sleep.
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    cv_.notify_all();
    g_main_loop_run(loop_);
    // Reached once the destructor has stopped the loop. The object is withdrawn while the
    // connection is still open, and the context is released last because the loop and connection
    // use it.
    g_dbus_connection_unregister_object(bus, id);
    g_dbus_node_info_unref(node);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  std::string address_, name_, path_, xml_;
  std::map<std::string, std::string> answers_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool ready_ = false;
  std::vector<std::string> calls_;
};

// GDBus checks incoming arguments and outgoing replies against these descriptions, so the
// signatures have to agree with both the code under test and the answer texts. FakeService
// registers the first interface of the node.
constexpr const char* kFileManagerXml =
    "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
    "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>";
constexpr const char* kNotificationsXml =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
    "</interface></node>";

class DBusLayersTest : public ::testing::Test {
 protected:
  // Machines without dbus-daemon skip these tests instead of failing them. The folder name
  // contains a space so that the expected URIs show whether paths are percent-encoded.
  void SetUp() override {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
    bus_ = std::make_unique<PrivateBus>(tmp_.path());
    ASSERT_FALSE(bus_->address().empty());
    testing::write_file(tmp_.path() / "a b/one.zip", "x");
    testing::write_file(tmp_.path() / "a b/two.zip", "x");
  }

  // The opener passed as the fallback just records its URI and reports success, so a test can tell
  // a request to the file manager from an opened folder.
  std::shared_ptr<FileManager> files() {
    return freedesktop_file_manager(DBusTarget{bus_->address(), 5000}, [this](const std::string& uri) -> Status {
      opened_.push_back(uri);
      return {};
    });
  }

  testing::TempDir tmp_;
  std::unique_ptr<PrivateBus> bus_;
  std::vector<std::string> opened_;
};

TEST_F(DBusLayersTest, RevealAsksTheFileManager) {
  FakeService fm(bus_->address(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", kFileManagerXml,
                 {{"ShowItems", "()"}});
  auto status = files()->reveal({tmp_.path() / "a b/one.zip"});
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(fm.calls(),
            std::vector<std::string>{"ShowItems(['file://" + tmp_.path().string() + "/a%20b/one.zip'], '')"});
  EXPECT_TRUE(opened_.empty());
}

TEST_F(DBusLayersTest, RevealOpensTheFoldersWithoutAFileManager) {
  // No service owns the file manager's name here, so the fallback runs. Both files lie in one
  // folder, and that folder must be opened once, not once for each file.
  auto status = files()->reveal({tmp_.path() / "a b/one.zip", tmp_.path() / "a b/two.zip"});
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(opened_, std::vector<std::string>{"file://" + tmp_.path().string() + "/a%20b"});
}

TEST_F(DBusLayersTest, NotificationsNeedAServer) {
  auto none = freedesktop_notifications("Feltcompass", DBusTarget{bus_->address(), 5000});
  EXPECT_FALSE(none->available());
  auto failed = none->show("Done", "3 hands");
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("notification failed"), std::string::npos);

  FakeService server(bus_->address(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                     kNotificationsXml,
                     {{"GetServerInformation", "('fake', 'test', '1', '1.2')"}, {"Notify", "(uint32 7,)"}});
  // The same object that just reported no server now finds one, so availability must be asked of
  // the bus each time and not remembered from the first answer.
  EXPECT_TRUE(none->available());
  auto shown = none->show("Done", "3 hands");
  ASSERT_TRUE(shown) << shown.error();
  const auto calls = server.calls();
  // The availability question and the notification together make exactly two calls, with Notify
  // second.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "Notify('Feltcompass', 0, '', 'Done', '3 hands', [], {}, -1)");
}

}  // namespace
}  // namespace fc::platform
