// SPDX-License-Identifier: MIT
// The floor for a filter on Windows: standard input copied to standard
// output in binary mode, with no translation, 128 KiB a read and a write.
#include <fcntl.h>
#include <io.h>

static char buffer[128 * 1024];

int main()
{
	_setmode(0, _O_BINARY);
	_setmode(1, _O_BINARY);
	for (;;) {
		int got = _read(0, buffer, sizeof buffer);
		if (got <= 0)
			return got < 0;
		for (int done = 0; done < got;) {
			int written = _write(1, buffer + done, unsigned(got - done));
			if (written <= 0)
				return 1;
			done += written;
		}
	}
}
