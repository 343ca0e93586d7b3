// Helper for the Windows process tests, a stand-in for a program that rovix.exe might be:
//   child-helper exit N            ends with exit code N
//   child-helper crash             ends by an access violation (exception 0xC0000005)
//   child-helper sleep MS N        waits MS milliseconds, then ends with exit code N
//   child-helper args FILE A...    writes each argument A as a UTF-8 line into FILE, then ends
// Its arguments are read as the C runtime splits the wide command line.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 100;
    const std::wstring what = argv[1];
    if (what == L"exit" && argc == 3) return static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    if (what == L"crash") {
        // No error dialog and no debugger: the process ends with the exception's code at once.
        ::SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
        ::RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        return 101;
    }
    if (what == L"sleep" && argc == 4) {
        ::Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
        return static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    }
    if (what == L"args" && argc >= 3) {
        std::FILE* out = ::_wfopen(argv[2], L"wb");
        if (!out) return 102;
        for (int i = 3; i < argc; ++i) std::fprintf(out, "%s\n", Utf8(argv[i]).c_str());
        std::fclose(out);
        return 0;
    }
    return 100;
}
