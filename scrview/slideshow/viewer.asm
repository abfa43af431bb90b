; The slideshow viewer: loads the pictures of a parvolin tape one by one and
; shows each as the eye is meant to see it, its even and its odd screen
; alternating every frame.
;
; Memory, on every model:
;   0x4000-0x5AFF  the even screen, in the normal screen (bank 5 on the 128K)
;   0x5B00-0x7FFF  the printer buffer (the 128's paging routines), system
;                  variables, BASIC and its machine stack, which this code
;                  runs on (CLEAR put RAMTOP just below this code)
;   0x8000-        this code, in bank 2, which is never paged out; after it
;                  the code compiled for pictures of 4-line and 2-line
;                  cells (multicolour.asm has the map up to 0xFFFF, bank 0
;                  at 0xC000 included)
;   0xC000-0xDAFF  the odd screen: the shadow screen of bank 7, paged in
;                  only while the odd screen loads; on a 48K plain RAM that
;                  takes the odd screen off the tape and is never shown
;
; The paging port, the ROM's loader and the error trap: rom_and_paging.asm.
;
; Timing: the ROM's frame interrupt (IM 1, every 20 ms) ends each HALT at
; the top of the frame. The screen bit flips right after it, while the beam
; is still in the top border (the picture starts some 14000 T-states after
; the interrupt), so every frame shows one whole screen and each screen
; holds for one frame in two: 25 Hz each, the blend the converter aimed at.
; Pictures of finer cells need their colours rewritten while the beam draws
; them; multicolour.asm shows those.
;
; The tape after this code holds, per picture, the odd screen and then the
; even screen, each as a headerless data block (6144 bitmap bytes in
; display-file order, then the attributes: 768 for cells of 8 lines, 1536
; for 4, 3072 for 2). When any picture's cells are finer than 8 lines,
; each picture's screens come after a one-byte block of its cell height.

odd_bank        equ shadow_bank     ; 0x7FFD bits 0-2: the odd screen's bank
even_screen     equ normal_screen
odd_screen      equ paged_ram
screen_bytes    equ 6912
bitmap_bytes    equ 6144
normal_attributes equ normal_screen + bitmap_bytes
shadow_attributes equ paged_ram + bitmap_bytes
attribute_bytes equ 768

        public viewer_start, picture_count, pictures_described, screen_bytes
        ; Where the emulator tests stop to look, to time, to break and to
        ; step on to the next picture.
        public fine_frame, fine_frame_done, timing_class, frame_code, show_fine, engine_fault
        public pictures_left, next_wanted

        org 0x8000

viewer_start:
        jp start

; Set by the tape builder: how many pictures follow on the tape, and 1 when
; every picture comes with its cell height.
picture_count:
        defw 0
pictures_described:
        defb 0

start:
        xor a
        out (keyboard_port),a   ; black border until the first block loads;
                                ; the loader's BORDER 0 keeps it black after
        call find_paging
        call find_timing
        call catch_errors
        ld hl,(picture_count)
        ld (pictures_left),hl

next_picture:
        call load_picture
        ld hl,(pictures_left)
        dec hl
        ld (pictures_left),hl
        xor a
        ld (key_released),a     ; the key that asked for this picture, or
        ld (next_wanted),a      ; the ENTER of LOAD "", must go up first
        ld a,(picture_height)
        cp 8
        jp nz,show_fine

show:
        halt                    ; wait for the frame interrupt
        ld a,(paging_found)
        or a
        jr z,show_keys
        ld a,(screen_shown)
        xor shadow_screen
        ld (screen_shown),a
        ld bc,paging_port
        out (c),a
show_keys:
        call wants_next
        jr z,show
        jr next_picture

; A key pressed asks for the next picture, which loads once every key is up
; again: the ROM's loader takes a SPACE still held for BREAK. Read between
; frames; NZ when the next picture is to load.
wants_next:
        xor a
        in a,(keyboard_port)    ; a pressed key reads as a 0 bit
        cpl
        and 0x1F
        jr z,no_key
        ld a,(key_released)
        ld (next_wanted),a
        xor a
        ret

no_key:
        ld a,1
        ld (key_released),a
        ld a,(next_wanted)
        or a
        ret z
        ld hl,(pictures_left)   ; on the last picture the show stays
        ld a,h
        or l
        ret nz
        ld (next_wanted),a
        ret

; Loads the next picture: its cell height when the tape gives one, then the
; odd screen into bank 7 (or, on a 48K, into plain RAM) and the even screen
; into the normal screen, which stays on view while both load. Pictures of
; finer cells go their own way (multicolour.asm).
load_picture:
        ld a,8
        ld (picture_height),a
        ld a,(pictures_described)
        or a
        jr z,load_screens
        ld ix,picture_height
        ld de,1
        call load_block
load_screens:
        ld a,(picture_height)
        cp 8
        jp nz,load_fine_picture
        ld a,rom_48 | odd_bank
        call set_paging
        ld ix,odd_screen
        call load_screen
        ld a,rom_48
        call set_paging
        ld ix,even_screen
        call load_screen
        ld a,rom_48
        ld (screen_shown),a
        ret

load_screen:
        ld de,screen_bytes
        jp load_block

; A block that does not load, or BREAK, ends the show with the ROM's own
; report, the normal screen on view and bank 0 paged in again for BASIC.
leave_for_basic:
        ld a,rom_48
        jp set_paging

        include "rom_and_paging.asm"
        include "multicolour.asm"

screen_shown:   defb 0          ; the last value written to 0x7FFD
key_released:   defb 0          ; no key down since the picture came
next_wanted:    defb 0          ; a key went down after that
pictures_left:  defw 0
picture_height: defb 8          ; the lines of a cell of the picture shown

        include "multicolour_schedules.asm"

; From here on, while a picture of finer cells shows: its frame code.
viewer_end:

        if viewer_end + frame_code_room > odd_pops
        .error the odd screen's frame code does not fit bank 2
        endif
        if even_restore + restore_bytes > even_rows
        .error the even screen's code would run into its cell rows
        endif
