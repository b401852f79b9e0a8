#pragma once
// The program's start-up before the event loop (src/main.cpp): every file
// type, the menu bar with the application's menu handlers, and the services
// through which the application core reaches the layers above it.

class Velorin;

namespace VelorinStartup {

void setUpProgram(Velorin& app);

} // namespace VelorinStartup
