// The setup hook and the run callback that tie the collector worker's life
// to the program's.
#pragma once

#include "shell/app.h"

namespace fc::lib {

// Starts the worker once the shell is up; a failed start costs one line on
// standard error and the program runs on.
void on_setup(const shell::AppHandlePtr& app);

// On the final exit event only: stops the worker.
void on_exit(const shell::AppHandlePtr& app, shell::RunEvent event);

}  // namespace fc::lib
