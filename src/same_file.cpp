// SPDX-License-Identifier: MIT
// Standard input and output as the same file: `dropblank < log >> log` would
// read its own output until the disk is full, and `dropblank < f 1<> f`
// would write over lines before they are read.  While some of the file is
// still to be read, wherever the output starts it does one or the other:
// before the end it writes over the input, at or after the end (appended or
// not) it writes where the reads will reach.  Only an output emptied first,
// as by `dropblank < f > f`, leaves nothing to read.
#include "same_file.h"

#ifdef _WIN32
#include <cstring>
#include <io.h>
#include <windows.h>

namespace {

struct open_file {
	ULONGLONG volume;
	unsigned char id[16];
	LONGLONG size;
	FILETIME written;
};

// The volume's own file identity: the C runtime's device and inode numbers
// are not unique on Windows.  The 128-bit file id where the system has one,
// else the volume serial number and the 64-bit file index.  (Wine gives the
// 128-bit id alone, the volume as 0, and refuses the older call.)
bool identify(HANDLE handle, open_file *file)
{
	FILE_ID_INFO id;
	if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
		file->volume = id.VolumeSerialNumber;
		memcpy(file->id, id.FileId.Identifier, sizeof file->id);
		return true;
	}
	BY_HANDLE_FILE_INFORMATION info;
	if (!GetFileInformationByHandle(handle, &info))
		return false;
	file->volume = info.dwVolumeSerialNumber;
	memset(file->id, 0, sizeof file->id);
	memcpy(file->id, &info.nFileIndexLow, sizeof info.nFileIndexLow);
	memcpy(file->id + sizeof info.nFileIndexLow, &info.nFileIndexHigh,
	       sizeof info.nFileIndexHigh);
	return true;
}

bool disk_file(int fd, open_file *file)
{
	HANDLE handle = HANDLE(_get_osfhandle(fd));
	LARGE_INTEGER size;
	if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
	    !identify(handle, file) || !GetFileSizeEx(handle, &size) ||
	    !GetFileTime(handle, nullptr, nullptr, &file->written))
		return false;
	file->size = size.QuadPart;
	return true;
}

LONGLONG input_offset()
{
	LARGE_INTEGER zero = {}, offset;
	if (!SetFilePointerEx(HANDLE(_get_osfhandle(0)), zero, &offset, FILE_CURRENT))
		return 0;
	return offset.QuadPart;
}

} // namespace

// Where the id leaves out the volume, two files of two volumes can share it:
// one file also has one size and one time of the last write.
bool input_is_output()
{
	open_file in, out;
	return disk_file(0, &in) && disk_file(1, &out) && in.volume == out.volume &&
	       memcmp(in.id, out.id, sizeof in.id) == 0 && in.size == out.size &&
	       CompareFileTime(&in.written, &out.written) == 0 && input_offset() < in.size;
}
#else
#include <sys/stat.h>
#include <unistd.h>

bool input_is_output()
{
	struct stat in, out;
	if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0 ||
	    !S_ISREG(in.st_mode) || in.st_dev != out.st_dev || in.st_ino != out.st_ino)
		return false;
	off_t read_up_to = lseek(STDIN_FILENO, 0, SEEK_CUR);
	return read_up_to < 0 || read_up_to < in.st_size;
}
#endif
