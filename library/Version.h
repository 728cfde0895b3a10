// Shared by the version resource and GetVersion.
#pragma once

#define TESSARIN_VERSION_NUMBERS 3, 0, 3, 13
#define TESSARIN_VERSION_TEXT "3.0.3.13"
