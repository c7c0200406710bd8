// SPDX-License-Identifier: MIT
// A qemu-user plugin that counts the instructions the program runs, for the
// paths callgrind cannot run (valgrind's 32-bit x86 has no AVX); it prints
// "instructions: N" on standard error at the end.  Debian ships no header
// for the plugin interface, so the few calls used are declared here, as
// version 1 of the interface (QEMU 7) has them.
//
// build: g++ -O2 -shared -fPIC bench/qemu_instructions.cpp -o qemu_instructions.so
// usage: qemu-i386 -plugin ./qemu_instructions.so PROGRAM
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" {

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
struct qemu_info_t;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*tb_translated_fn)(qemu_plugin_id_t id, qemu_plugin_tb *tb);
typedef void (*at_exit_fn)(qemu_plugin_id_t id, void *data);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, tb_translated_fn translated);
size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb *tb);
void qemu_plugin_register_vcpu_tb_exec_inline(qemu_plugin_tb *tb, qemu_plugin_op op, void *at,
					      uint64_t value);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, at_exit_fn at_exit, void *data);

extern const int qemu_plugin_version;
const int qemu_plugin_version = 1;

} // extern "C"

static uint64_t instructions;

// Each time a block of code runs, its instructions are added, in the
// translated code itself.
static void translated(qemu_plugin_id_t, qemu_plugin_tb *tb)
{
	qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &instructions,
						 qemu_plugin_tb_n_insns(tb));
}

static void at_exit(qemu_plugin_id_t, void *)
{
	fprintf(stderr, "instructions: %" PRIu64 "\n", instructions);
}

extern "C" int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t *, int, char **)
{
	qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
	qemu_plugin_register_atexit_cb(id, at_exit, nullptr);
	return 0;
}
