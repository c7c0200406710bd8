// SPDX-License-Identifier: MIT
// A choice made among code built for particular instruction sets, as the
// scan paths and the text mode's pieces are chosen: a table of what the
// build has, the fastest first, each entry with the probe that says whether
// the processor can run it, and last an entry every processor can run.
#ifndef DROPBLANK_BUILT_CODE_H
#define DROPBLANK_BUILT_CODE_H

#include <cstddef>

inline bool on_every_processor()
{
	return true;
}

template <class Name, class Code> struct built_code {
	Name name;
	const Code *code;
	bool (*available)();
};

// The entry for `name`, or null when this build lacks it.
template <class Name, class Code, size_t count>
const built_code<Name, Code> *built(const built_code<Name, Code> (&table)[count], Name name)
{
	for (const built_code<Name, Code> &entry : table)
		if (entry.name == name)
			return &entry;
	return nullptr;
}

template <class Name, class Code, size_t count>
bool available(const built_code<Name, Code> (&table)[count], Name name)
{
	const built_code<Name, Code> *entry = built(table, name);
	return entry && entry->available();
}

template <class Name, class Code, size_t count>
Name fastest(const built_code<Name, Code> (&table)[count])
{
	for (const built_code<Name, Code> &entry : table)
		if (entry.available())
			return entry.name;
	return table[count - 1].name;
}

#endif
