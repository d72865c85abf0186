// Embeds the font images and the extra glyphs rendered at build time
// (LUMORA_FONT_IMAGES_FILE, LUMORA_EXTRA_GLYPHS_FILE: the output of
// lumora-fontgen) into the program's read-only data as they are.
// The assembler includes the file directly, which keeps several megabytes of
// data out of the compiler. A PE file's read-only section is .rdata, and its
// assembler has no section stack: nothing else is in this file, so there
// the section needs no restoring.
#ifdef _WIN32
#define LUMORA_RODATA_OPEN ".section .rdata,\"dr\"\n"
#define LUMORA_RODATA_CLOSE ""
#else
#define LUMORA_RODATA_OPEN ".pushsection .rodata\n"
#define LUMORA_RODATA_CLOSE ".popsection\n"
#endif

asm(LUMORA_RODATA_OPEN
    ".balign 16\n"
    ".globl lumora_font_images_begin\n"
    "lumora_font_images_begin:\n"
    ".incbin \"" LUMORA_FONT_IMAGES_FILE
    "\"\n"
    ".globl lumora_font_images_end\n"
    "lumora_font_images_end:\n"
    ".balign 16\n"
    ".globl lumora_extra_glyphs_begin\n"
    "lumora_extra_glyphs_begin:\n"
    ".incbin \"" LUMORA_EXTRA_GLYPHS_FILE
    "\"\n"
    ".globl lumora_extra_glyphs_end\n"
    "lumora_extra_glyphs_end:\n" LUMORA_RODATA_CLOSE);
