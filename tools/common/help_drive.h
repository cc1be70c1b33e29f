// The PC model's drive C: with an author's folder as C:\HELP, and TOPICPOP
// started over it there, so the tools read the library as the program does.
#pragma once

#include <filesystem>
#include <string>

constexpr char help_directory[] = "C:\\HELP";

// Resets the model and mounts folder; false with the reason in error.
bool mount_help_folder(const std::filesystem::path& folder, std::string& error);
// Removes what mounting made on the host; safe in a signal handler.
void unmount_help_folder();
// The command typed at the prompt and TOPICPOP's own start-up: its sign-on
// on the model's screen, help_path and the first names set, a prompt below.
void start_topicpop();
