// Resource numbers that PortDialog.rc and PortDialog.cpp share.
#pragma once

#define IDD_PORTS 100
#define IDC_PORT_LIST 101
