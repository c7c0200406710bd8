// SPDX-License-Identifier: MIT
// Whether standard input and output are one file, on Windows.
#include "same_file.h"

#include "windows_error.h"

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

// The file a stream is open on, when it is a disk file.  One whose identity
// cannot be had leaves the question open, and ends the program with the
// system's reason.
bool disk_file(int fd, const char *stream, open_file *file)
{
	HANDLE handle = HANDLE(_get_osfhandle(fd));
	if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK)
		return false;
	clear_system_error();
	LARGE_INTEGER size;
	if (!identify(handle, file) || !GetFileSizeEx(handle, &size) ||
	    !GetFileTime(handle, nullptr, nullptr, &file->written))
		fail(stream, error_reason(EIO));
	file->size = size.QuadPart;
	return true;
}

LONGLONG input_offset()
{
	clear_system_error();
	LARGE_INTEGER zero = {}, offset;
	if (!SetFilePointerEx(HANDLE(_get_osfhandle(0)), zero, &offset, FILE_CURRENT))
		fail("standard input", error_reason(EIO));
	return offset.QuadPart;
}

} // namespace

// Where the id leaves out the volume, two files of two volumes can share it:
// one file also has one size and one time of the last write.
bool input_is_output()
{
	open_file in, out;
	return disk_file(0, "standard input", &in) && disk_file(1, "standard output", &out) &&
	       in.volume == out.volume && memcmp(in.id, out.id, sizeof in.id) == 0 &&
	       in.size == out.size && CompareFileTime(&in.written, &out.written) == 0 &&
	       input_offset() < in.size;
}
