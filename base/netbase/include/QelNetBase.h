#pragma once

// TCP client, TCP server and UDP endpoint, served by the library's task threads.
#include "QelTcpClient.h"
#include "QelTcpServer.h"
#include "QelUdp.h"
