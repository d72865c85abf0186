// Embeds the font images rendered at build time (LUMORA_FONT_IMAGES_FILE, the
// output of lumora-fontgen) into the program's read-only data as they are.
// The assembler includes the file directly, which keeps several megabytes of
// data out of the compiler.
asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".globl lumora_font_images_begin\n"
    "lumora_font_images_begin:\n"
    ".incbin \"" LUMORA_FONT_IMAGES_FILE
    "\"\n"
    ".globl lumora_font_images_end\n"
    "lumora_font_images_end:\n"
    ".popsection\n");
