; The slideshow viewer: loads the pictures of a parvolin tape one by one and
; shows each as the eye is meant to see it, its even and its odd screen
; alternating every frame.
;
; Memory, on every model:
;   0x4000-0x5AFF  the even screen, in the normal screen (bank 5 on the 128K)
;   0x5B00-0x7FFF  the printer buffer (the 128's paging routines), system
;                  variables, BASIC and its machine stack, which this code
;                  runs on (CLEAR put RAMTOP just below this code)
;   0x8000-        this code, in bank 2, which is never paged out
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
;
; The tape after this code holds, per picture, the odd screen and then the
; even screen, each as a headerless data block of 6912 bytes (6144 bitmap
; bytes in display-file order, then 768 attributes).

odd_bank        equ shadow_bank     ; 0x7FFD bits 0-2: the odd screen's bank
even_screen     equ normal_screen
odd_screen      equ paged_ram
screen_bytes    equ 6912

        public viewer_start, picture_count, screen_bytes

        org 0x8000

viewer_start:
        jp start

; Set by the tape builder: how many pictures follow on the tape.
picture_count:
        defw 0

start:
        xor a
        out (keyboard_port),a   ; black border until the first block loads;
                                ; the loader's BORDER 0 keeps it black after
        call find_paging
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

show:
        halt                    ; wait for the frame interrupt
        ld a,(paging_found)
        or a
        jr z,read_keys
        ld a,(screen_shown)
        xor shadow_screen
        ld (screen_shown),a
        ld bc,paging_port
        out (c),a

; A key pressed asks for the next picture, which loads once every key is up
; again: the ROM's loader takes a SPACE still held for BREAK.
read_keys:
        xor a
        in a,(keyboard_port)    ; a pressed key reads as a 0 bit
        cpl
        and 0x1F
        jr z,no_key
        ld a,(key_released)
        ld (next_wanted),a
        jr show

no_key:
        ld a,1
        ld (key_released),a
        ld a,(next_wanted)
        or a
        jr z,show
        ld hl,(pictures_left)   ; on the last picture the show stays
        ld a,h
        or l
        jr nz,next_picture
        ld (next_wanted),a
        jr show

; Loads the next picture: the odd screen into bank 7 (or, on a 48K, into
; plain RAM), then the even screen into the normal screen, which stays on
; view while both load.
load_picture:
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

screen_shown:   defb 0          ; the last value written to 0x7FFD
key_released:   defb 0          ; no key down since the picture came
next_wanted:    defb 0          ; a key went down after that
pictures_left:  defw 0
