; What the slideshow viewer and the stream player share: the ROM's tape
; loader and error restart, BASIC's system variables they rely on, the
; 128K paging port, and a trap that hands every error back to BASIC with
; the machine as BASIC needs it. Included by both; each defines
; leave_for_basic, which puts the screen and the paging back for BASIC.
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
; go nowhere, and find_paging tells the two apart.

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

err_sp          equ 23613       ; system variable: where the machine stack
                                ; holds the address an error goes back to;
                                ; the ROM's error restart loads SP from it
frames          equ 23672       ; system variable: the frame interrupts
                                ; counted by the ROM (low 16 of 24 bits)

paging_port     equ 0x7FFD
keyboard_port   equ 0xFE        ; read with high byte 0: every half row at once;
                                ; written: bits 0-2 the border colour
rom_48          equ 0x10        ; 0x7FFD bit 4: the 48 BASIC ROM
shadow_screen   equ 0x08        ; 0x7FFD bit 3: show bank 7
shadow_bank     equ 7           ; 0x7FFD bits 0-2: bank 7 at 0xC000
header_flag     equ 0x00        ; flag byte of a header block
data_flag       equ 0xFF        ; flag byte of a data block

normal_screen   equ 0x4000
paged_ram       equ 0xC000      ; the shadow screen lies here when bank 7 is in

; Sets paging_found when writes to 0x7FFD really change the RAM at 0xC000:
; a byte written with bank 0 paged in must survive a write to bank 7. Both
; bytes lie in memory this code owns (above RAMTOP, and the shadow screen).
; Leaves bank 0 paged in and the normal screen on view.
find_paging:
        ld hl,paged_ram
        ld bc,paging_port
        ld a,rom_48
        out (c),a
        ld (hl),0
        ld a,rom_48 | shadow_bank
        out (c),a
        ld (hl),1
        ld a,rom_48
        out (c),a
        ld a,(hl)
        xor 1                   ; 1 when bank 0 kept its own byte
        ld (paging_found),a
        ret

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

; Loads a data block of DE bytes to IX through the ROM, so that real tapes,
; the emulators' instant loading and tape interfaces all work. A block that
; does not load ends the show with the ROM's own report.
load_block:
        ld a,data_flag
        scf
        call ld_bytes
        ret c
        rst error_restart
        defb tape_error

; From this call on, an error (BREAK on the tape, a tape loading error)
; comes to on_error instead of straight to BASIC. The address on_error is
; reached through stays on the machine stack below the caller's return
; address to BASIC; return_to_basic takes it off again.
catch_errors:
        pop de                  ; where to go on
        ld hl,(err_sp)
        ld (basic_err_sp),hl
        ld hl,on_error
        push hl
        ld (err_sp),sp
        ex de,hl
        jp (hl)

; The error restart has set the report's code and the machine stack to the
; address pushed above: tidy up, then go where BASIC would have gone.
on_error:
        call leave_for_basic
        ld hl,(basic_err_sp)
        ld (err_sp),hl
        ld sp,hl
error_to_basic:
        ret

; Back to BASIC after the last picture or frame (jumped to, with the stack
; as catch_errors left it): the trap comes off the stack and the return
; goes to the USR call.
return_to_basic:
        call leave_for_basic
        pop hl                  ; the trap's address
        ld hl,(basic_err_sp)
        ld (err_sp),hl
back_to_basic:
        ret

paging_found:   defb 0
basic_err_sp:   defw 0
