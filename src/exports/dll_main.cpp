// Windows load notification. The library keeps no per-thread state, so
// thread attach and detach notifications are switched off at process attach;
// nothing else happens at load or unload.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}
