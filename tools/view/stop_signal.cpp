// The signals that end the previewer, noted for the loops that wait.
#include "tools/view/stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t caught = 0;

void note_signal(int signal_number) { caught = signal_number; }

}  // namespace

void catch_stop_signals() {
    struct sigaction action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(s, &action, nullptr);
}

int stop_signal() { return caught; }
