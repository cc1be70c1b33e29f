// The PC model's drive C: with an author's folder as C:\HELP, and TOPICPOP
// started over it there, so the tools read the library as the program does.
#pragma once

#include <filesystem>
#include <string>

constexpr char help_directory[] = "C:\\HELP";

// Resets the model and mounts folder as C:\HELP; false with the reason in
// error. The model reads the author's own files where they are: nothing is
// made on the host, so nothing is left behind however a tool ends.
bool mount_help_folder(const std::filesystem::path& folder, std::string& error);
// The command typed at the prompt and TOPICPOP's own start-up: its sign-on
// on the model's screen, help_path and the first names set, a prompt below.
void start_topicpop();
