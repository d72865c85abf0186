// The font images for Windows programs: as font_images_data.cpp, in the
// read-only data section of a PE file (.rdata), whose assembler has no
// section stack. Nothing else is in this file, so no section needs restoring.
asm(".section .rdata,\"dr\"\n"
    ".balign 16\n"
    ".globl lumora_font_images_begin\n"
    "lumora_font_images_begin:\n"
    ".incbin \"" LUMORA_FONT_IMAGES_FILE
    "\"\n"
    ".globl lumora_font_images_end\n"
    "lumora_font_images_end:\n");
