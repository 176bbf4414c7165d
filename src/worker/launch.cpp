/*
 * Gathers what a worker start needs: an environment copy, the interpreter with its arguments, and
 * the file for the worker's errors. The interpreter choice and the log path read the Environment
 * handed in, not the live one, so changes made through set and unset count. A log that cannot be
 * opened yields an invalid descriptor, not an error.
 */
#include "worker/launch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <system_error>

#include "base/data_root.h"

extern char** environ;

namespace fc::worker {

namespace fs = std::filesystem;

namespace {

// The '=' must follow at once, so HOME does not match "HOMEPAGE=x"; the strict size test keeps
// that index inside the entry.
bool has_name(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
}

constexpr std::string_view kLegacyDataFolders[] = {"com.vemba.feltcompass", "com.vemba.tallyforge-desktop"};

}  // namespace

Environment Environment::current() {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
  return Environment(std::move(entries));
}

std::optional<std::string> Environment::get(std::string_view name) const {
  for (const auto& entry : entries_) {
    // Skips the name and its '='; "NAME=" gives an empty string, which differs from nullopt.
    if (has_name(entry, name)) return entry.substr(name.size() + 1);
  }
  return std::nullopt;
}

void Environment::set(std::string_view name, std::string_view value) {
  unset(name);
  std::string entry(name);
  entry.push_back('=');
  entry.append(value);
  entries_.push_back(std::move(entry));
}

void Environment::unset(std::string_view name) {
  std::erase_if(entries_, [&](const std::string& e) { return has_name(e, name); });
}

Result<Interpreter> choose_interpreter(const Environment& env, const fs::path& resource_dir,
                                       const std::vector<std::string>& system_pythons) {
  const auto given = env.get("TFD_PYTHON");
  // Taken without checking that it exists, and no other candidate is tried after it.
  if (given) return Interpreter{*given, {"-m", "tfworker"}};

  std::error_code ec;
  const fs::path bundled = resource_dir / kResourcePython;
  if (fs::is_regular_file(bundled, ec)) {
    // Python's -E ignores PYTHON* variables, -s leaves out the user's site folder, and -B writes
    // no .pyc files.
    return Interpreter{bundled.string(), {"-E", "-s", "-B", "-m", "tfworker"}};
  }
  for (const auto& candidate : system_pythons) {
    struct stat st;
    // stat follows links, so a dangling link is passed over; whether the file can be executed is
    // not tested.
    if (::stat(candidate.c_str(), &st) == 0) return Interpreter{candidate, {"-m", "tfworker"}};
  }
  return fail("no python3 found (set TFD_PYTHON)");
}

std::optional<fs::path> worker_log_folder(const Environment& env) {
  const auto found = find_data_root([&env](const char* name) { return env.get(name); });
  if (!found) return std::nullopt;
  // Only a root found under HOME may be stood in for by an older data folder:
  // while one exists and the current folder does not, nothing is created.
  if (!found->support.empty()) {
    bool legacy = false;
    for (const auto name : kLegacyDataFolders) {
      std::error_code ec;
      if (fs::is_directory(found->support / name, ec)) {
        legacy = true;
        break;
      }
    }
    std::error_code ec;
    if (legacy && !fs::is_directory(found->root, ec)) return std::nullopt;
  }
  return found->root / "logs";
}

UniqueFd open_worker_log(const Environment& env) {
  const auto folder = worker_log_folder(env);
  if (!folder) return {};
  std::error_code ec;
  fs::create_directories(*folder, ec);  // 0777 before the umask
  // A folder that already exists is no error here.
  if (ec) return {};
  const fs::path file = *folder / "worker-stderr.log";
  return UniqueFd(::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
}

}  // namespace fc::worker
