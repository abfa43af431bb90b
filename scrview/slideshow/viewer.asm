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
; On the 128K, +2, +2A and +3 port 0x7FFD pages the memory:
;   bits 0-2  the RAM bank seen at 0xC000
;   bit 3     the screen the ULA shows: 0 bank 5, 1 bank 7 (the shadow screen)
;   bit 4     the ROM: 1 is 48 BASIC, whose tape loader and frame interrupt
;             routine this code relies on (on the +2A/+3 with bit 2 of port
;             0x1FFD, which 48 BASIC already has set)
;   bit 5     locks the paging until the next reset (48 BASIC chosen from
;             the 128's menu sets it); never set here
; A 48K has no such port: it answers to even ports only, so writes to 0x7FFD
; go nowhere and the odd screen is simply never seen.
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

ld_bytes        equ 0x0556      ; ROM: load a block. IX = where, DE = length,
                                ; A = flag byte expected, carry set to load
                                ; (clear verifies). Returns carry set when the
                                ; block arrived whole with a good checksum.
                                ; Runs with interrupts off; its exit sets the
                                ; border from BORDCR, enables interrupts and
                                ; turns a held SPACE into the BREAK report.
error_restart   equ 0x08        ; ROM: RST 8 reports the error whose code
                                ; follows it and goes back to BASIC
tape_error      equ 0x1A        ; report "R Tape loading error"

paging_port     equ 0x7FFD
keyboard_port   equ 0xFE        ; read with high byte 0: every half row at once;
                                ; written: bits 0-2 the border colour
rom_48          equ 0x10        ; 0x7FFD bit 4: the 48 BASIC ROM
shadow_screen   equ 0x08        ; 0x7FFD bit 3: show bank 7
odd_bank        equ 7           ; 0x7FFD bits 0-2: bank 7 at 0xC000
data_flag       equ 0xFF        ; flag byte of a data block (0 is a header)

even_screen     equ 0x4000
odd_screen      equ 0xC000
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

; Sets paging_found when writes to 0x7FFD really change the RAM at 0xC000:
; a byte written with bank 0 paged in must survive a write to bank 7. Both
; bytes lie in memory this viewer owns (above RAMTOP, and the shadow screen).
find_paging:
        ld hl,odd_screen
        ld bc,paging_port
        ld a,rom_48
        out (c),a
        ld (hl),0
        ld a,rom_48 | odd_bank
        out (c),a
        ld (hl),1
        ld a,rom_48
        out (c),a
        ld a,(hl)
        xor 1                   ; 1 when bank 0 kept its own byte
        ld (paging_found),a
        ret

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

; Loads one screen's data block to IX through the ROM, so that real tapes
; and the emulators' fast loading both work. A block that does not load
; ends the show with the ROM's own report, the normal screen and bank 0
; paged in again for BASIC.
load_screen:
        ld de,screen_bytes
        ld a,data_flag
        scf
        call ld_bytes
        ret c
        ld a,rom_48
        call set_paging
        rst error_restart
        defb tape_error

; Writes A to the paging port, on machines that have one.
set_paging:
        ld b,a
        ld a,(paging_found)
        or a
        ret z
        ld a,b
        ld bc,paging_port
        out (c),a
        ret

paging_found:   defb 0
screen_shown:   defb 0          ; the last value written to 0x7FFD
key_released:   defb 0          ; no key down since the picture came
next_wanted:    defb 0          ; a key went down after that
pictures_left:  defw 0
