// A second process reading the clipboard, as the user's programs do after a send: writes every format
// it can read, with its contents, to the file named by its argument. Exit code 0 when written.
#include <windows.h>

#include "support/clipboard_contents.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  return writeContentsFile(argv[1], clipboardContents()) ? 0 : 1;
}
