#pragma once
#include <QString>

// This computer's network address: the first IPv4 address of an interface that
// is up and not the loopback, else the host name.
QString ComputerNetworkAddress();
