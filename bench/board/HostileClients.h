#pragma once

#include <string>

// Runs each kind of hostile client against one service while ordinary clients upload, and prints
// the service's memory and the ordinary clients' latency during each.
int RunHostileClients(const std::string& boardProgram, const std::string& serviceCores, double seconds);
