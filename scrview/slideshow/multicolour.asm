; Pictures of 4-line and 2-line cells. The ULA reads a character row's 32
; attribute bytes again on each of its 8 lines, so a cell that starts
; inside the row needs its colours written between two reads: column c
; after the beam has left it on the last line of the cell above and before
; it comes back on the next line, a window of one line (224 T-states on the
; 48K, 228 on the others) that slides 4 T-states a column. For every screen
; of the picture the viewer compiles one straight run of code for the whole
; frame, from the schedule of its machine's timing (multicolour_schedules.asm,
; made by scripts/make-multicolour-schedules from the timing measured in
; Fuse):
;
;   JP to the restore code, which puts every character row's first cell row
;      back where the last frame left the last one, in the top border
;      (24 x (LD SP,row+32, then 16 x LD HL,nn and PUSH HL)) and jumps back
;   a wait, then the sync read: LD A,(0x5B00) in line 0, where the ULA makes
;      the read wait for its slot whatever the interrupt's lag (HALT ends
;      0 to 3 T-states into the frame), so from here on every T-state is known
;   a wait, then row 0's register pairs loaded
;   per character row: the rewrites (register pairs pushed in chunks, each
;      chunk from its right end with SP set for it, the rest loaded between
;      pushes), a wait, and the next row's register pairs: exactly 8 lines
;   SP back, and a jump to fine_frame_done
;
; The frame interrupt comes through IM 2 so that no ROM code of its own
; length runs before the frame code; interrupts stay off from it until the
; next HALT. The two screens alternate as the 8-line show alternates them;
; a 48K shows the even screen.
;
; The frame code and the POP tables it reads lie in memory the ULA never
; slows down (banks 0 and 2 on the 128K and +2, the upper 32K on the 48K),
; so loads and POPs keep their time while the beam draws. Each screen's
; code writes its own attributes: the even screen's sit at 0x5800 whatever
; is paged, the odd screen's at 0xD800 in bank 7, so the frame that shows
; the odd screen pages bank 7 in and runs its code from bank 2, and the
; frame that shows the even screen pages bank 0 in and runs its code from
; there. Memory while such a picture shows:
;   bank 2, 0x8000-0xBFFF, never paged out:
;     0x8000-       this viewer, then the odd screen's frame code
;     odd_pops-     the odd screen's POP table: the words POP AF loads
;     0xBE00-0xBF00 the IM 2 vector table: 257 bytes of 0xBF
;     0xBFBF-0xBFC1 JP to the interrupt handler
;   bank 0 at 0xC000 on the even screen's frames (on a 48K, plain RAM):
;     0xC000-       the even screen's POP table, frame code, restore code
;     even_block-   the even screen as loaded, its bitmap moved to 0x4000 at
;                   once, then its cell rows, up to BASIC's user-defined
;                   graphics at 0xFF58, which stay
;   bank 7 at 0xC000 on the odd screen's frames:
;     0xC000-0xD7FF the odd screen's bitmap, then its cell rows as loaded (to
;                   0xE3FF at most)
;     0xE400-       the odd screen's restore code
; A 48K, which shows the even screen alone, takes the odd screen off the
; tape into 0xC000, where the even screen's block and code go after it.

vectors         equ 0xBE00      ; IM 2 jumps through the word at I * 256 + the
vector_page     equ 0xBE        ; byte on the bus: 257 bytes of 0xBF make it
interrupt_jump  equ 0xBFBF      ; 0xBFBF whatever the bus holds
fine_rows_at    equ paged_ram + bitmap_bytes   ; the odd screen's cell rows
most_rows       equ 3072        ; room for a screen's cell rows, 2-line cells' too
odd_restore     equ fine_rows_at + most_rows
user_graphics   equ 0xFF58      ; BASIC's UDGs at the top of bank 0
even_block      equ user_graphics - bitmap_bytes - most_rows
even_rows       equ even_block + bitmap_bytes
sync_address    equ 0x5B00      ; contended on every model, never displayed
rom_iy          equ 0x5C3A      ; what IY holds for the ROM's interrupt routine
rom_i           equ 0x3F        ; the I register as the ROM sets it
character_rows  equ 24

; The compiled frame starts mc_entry_t T-states after the interrupt when it
; comes without lag (fine_frame counts them); its restore code runs from
; there for restore_t; the wait before the sync read makes up the rest.
restore_t       equ 10 + character_rows * (10 + 16 * (10 + 11)) + 10
restored_t      equ mc_entry_t + restore_t

frame_code_room equ mc_most_code + 40   ; the restore jump, the sync and its waits, the end
restore_bytes   equ character_rows * (3 + 16 * 4) + 3
odd_pops        equ vectors - mc_most_pop_bytes
even_pops       equ paged_ram
even_code       equ even_pops + mc_most_pop_bytes
even_restore    equ even_code + frame_code_room

; Fills the vector table and measures the machine's timing, which the
; frame code must match to the T-state: timing_class 0 for the 48K, 1 for
; the 128K and +2, 2 for the +2A and +3, 3 for none of these. Over one frame
; the loop below runs 2397 times on the 48K (69888 T-states a frame), 2438
; on the 128K and +2 (70908), where the ULA delays the IN on picture lines,
; and 2530 on the +2A and +3, whose ULA delays no I/O (Fuse 1.6.0). Paging
; cannot tell them apart: 48 BASIC chosen from a menu locks it.
find_timing:
        di
        ld hl,vectors
        ld de,vectors + 1
        ld bc,256
        ld (hl),interrupt_jump / 256
        ldir
        ld a,0xC3               ; JP
        ld (interrupt_jump),a
        ld hl,frame_interrupt
        ld (interrupt_jump + 1),hl
        ld a,vector_page
        ld i,a
        im 2
        ei
        halt                    ; to the start of a frame
        ld hl,timing_counted
        ld (interrupt_jump + 1),hl
        ld hl,0
        ld bc,keyboard_port     ; B = 0: the port's high byte, on which the
        ei                      ; ULA's delay depends, stays the same
count_frame:
        inc hl                  ; 6
        in e,(c)                ; 12
        jp count_frame          ; 10

timing_counted:
        pop de                  ; where in the loop the interrupt came
        ld de,frame_interrupt
        ld (interrupt_jump + 1),de
        ld de,-2377             ; below this, no model we know
        add hl,de
        ld a,3
        jr nc,timing_found
        xor a
        ld de,2377 - 2418       ; the 48K up to 2417
        add hl,de
        jr nc,timing_found
        inc a
        ld de,2418 - 2484       ; the 128K and +2 up to 2483
        add hl,de
        jr nc,timing_found
        inc a
        ld de,2484 - 2580       ; the +2A and +3 up to 2579
        add hl,de
        jr nc,timing_found
        ld a,3
timing_found:
        ld (timing_class),a
        ld a,(paging_found)     ; only a machine that pages can flip screens,
        or a                    ; and bank 0 or 7 with them
        jr z,flip_known
        ld a,shadow_screen | odd_bank
flip_known:
        ld (flip_mask),a
        exx
        ld (basic_hl),hl        ; BASIC wants H'L' back; the frame code uses it
        exx
        jr rom_interrupts

; The frame interrupt while a picture of finer cells shows: back to the
; HALT's next instruction, interrupts off.
frame_interrupt:
        ret

; IM 1 and the ROM's I and IY, as BASIC and the ROM's loader want them.
rom_interrupts:
        im 1
        ld a,rom_i
        ld i,a
        ld iy,rom_iy
        ei
        ret

; Loads a picture of A-line cells (4 or 2) with both screens' colours
; black, so that nothing shows of it until the frame code draws it whole:
; the odd screen into bank 7, the even screen into bank 0 and its bitmap on
; into the normal screen; then compiles each screen's frame code where the
; map above puts it. A cell height the viewer does not know means a
; damaged tape.
load_fine_picture:
        ld hl,bitmap_bytes + 2 * attribute_bytes
        ld de,mc_schedules_4
        cp 4
        jr z,fine_length
        ld hl,bitmap_bytes + 4 * attribute_bytes
        ld de,mc_schedules_2
        cp 2
        jr z,fine_length
        rst error_restart
        defb tape_error
fine_length:
        ld (fine_bytes),hl
        ld (schedules),de
        call blank_attributes
        ld a,rom_48 | odd_bank
        call set_paging
        ld ix,odd_screen
        ld de,(fine_bytes)
        call load_block
        ld a,rom_48
        call set_paging
        ld ix,even_block
        ld de,(fine_bytes)
        call load_block
        ld hl,even_block
        ld de,even_screen
        ld bc,bitmap_bytes
        ldir
        ld a,(timing_class)
        cp unproven_timing
        ret nc                  ; refused when it shows: no frame code
        add a,a                 ; the schedule of the machine's timing
        ld e,a
        ld d,0
        ld hl,(schedules)
        add hl,de
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ld (schedule),hl
        ld hl,sync_waits        ; the wait from the restore to the sync read
        ld a,(timing_class)
        add a,a
        ld e,a
        add hl,de
        ld a,(hl)
        inc hl
        ld h,(hl)
        ld l,a
        ld (sync_wait),hl
        ld hl,even_pops         ; bank 0 in
        ld (pops_at),hl
        ld hl,even_restore
        ld (restore_at),hl
        ld hl,even_rows
        ld bc,normal_attributes
        ld de,even_code
        call compile_screen
        ld a,(paging_found)
        or a
        ret z
        ld a,rom_48 | odd_bank
        call set_paging
        ld hl,odd_pops
        ld (pops_at),hl
        ld hl,odd_restore
        ld (restore_at),hl
        ld hl,fine_rows_at
        ld bc,shadow_attributes
        ld de,viewer_end
        jp compile_screen

sync_waits:
        defw mc_sync_at_48 - restored_t, mc_sync_at_128 - restored_t, mc_sync_at_plus2a - restored_t

; Sets both screens' colours black: ink and paper alike, whatever the
; bitmaps hold, nothing shows. Leaves bank 7 paged in, the normal screen on
; view.
blank_attributes:
        ld hl,normal_attributes
        call blank_row_colours
        ld a,(paging_found)
        or a
        ret z
        ld a,rom_48 | odd_bank
        call set_paging
        ld hl,shadow_attributes
blank_row_colours:
        ld d,h
        ld e,l
        inc de
        ld bc,attribute_bytes - 1
        ld (hl),0
        ldir
        ret

; Shows the picture compiled last, a frame at a time, until a key asks for
; the next one; on a machine whose timing the viewer does not know, says so
; instead and waits for the key.
show_fine:
        ld a,(timing_class)
        cp unproven_timing
        jr nc,refuse_fine
        di
        ld a,vector_page
        ld i,a
        im 2
        ld a,rom_48             ; bank 0 in, the even screen on view
        ld (screen_shown),a

; Counted from the frame interrupt when it comes without lag: IM 2 takes 19
; T-states to reach interrupt_jump, its JP 10, the RET 10.
fine_frame:
        ei
        halt
        ld a,(screen_shown)     ;  39 + 13
        ld hl,flip_mask         ;  52 + 10
        xor (hl)                ;  62 + 7
        ld (screen_shown),a     ;  69 + 13
        ld bc,paging_port       ;  82 + 10
        out (c),a               ;  92 + 12: in the top border, so neither
                                ;  the 48K nor the 128K delays it; a 48K
                                ;  has nothing at this port. Bank 7 comes
                                ;  in with the odd screen, bank 0 with
                                ;  the even screen
        and shadow_screen       ; 104 + 7
        rrca                    ; 111 + 4
        rrca                    ; 115 + 4: 0 for the even screen, 2 the odd
        ld e,a                  ; 119 + 4
        ld d,0                  ; 123 + 7
        ld hl,frame_code        ; 130 + 10
        add hl,de               ; 140 + 11
        ld a,(hl)               ; 151 + 7
        inc hl                  ; 158 + 6
        ld h,(hl)               ; 164 + 7
        ld l,a                  ; 171 + 4
        ld (saved_sp),sp        ; 175 + 20
        jp (hl)                 ; 195 + 4
mc_entry_t      equ 199

fine_frame_done:
        call wants_next
        jr z,fine_frame
        call leave_fine
        jp next_picture

; Back to what BASIC and the ROM's loader want, with both screens' colours
; black: the screens hold the last frame's cell rows, not the picture.
leave_fine:
        call blank_attributes
        exx
        ld hl,(basic_hl)
        exx
        jp rom_interrupts

; A machine of some other timing, or the +2A and +3, whose schedule has not
; been held against a recording of the machine frame by frame: rather than
; risk a frame that differs from the picture, a message in white on black
; says what the picture needs.
unproven_timing equ 2
refuse_fine:
        ld a,(picture_height)
        add a,"0"
        ld (needs_height),a
        ld hl,needs_text
        ld de,0x4000 + 0x0800 + 0x40    ; character row 10
        call print_line
        ld de,0x4000 + 0x0800 + 0x60    ; row 11
        call print_line
refuse_wait:
        halt
        call wants_next
        jr z,refuse_wait
        call leave_fine
        jp next_picture

; Prints the text at HL, ended by 0, from the left of the character row
; whose first bitmap byte DE is, in the ROM's font (CHARS, 256 below it);
; blanks the rest of the row and gives it white ink on black. HL moves
; past the text.
print_line:
        ld a,d                  ; the row's attributes: 0x58 + its third,
        rrca                    ; and the same low byte
        rrca
        rrca
        and 0x03
        or 0x58
        ld b,a
        ld c,e
        push bc
        ld b,32
print_char:
        ld a,(hl)
        or a
        jr z,print_blank
        inc hl
        push hl
        push bc
        ld l,a
        ld h,0
        add hl,hl
        add hl,hl
        add hl,hl
        ld bc,(chars)
        add hl,bc
        pop bc
        call put_char
        pop hl
        jr print_next
print_blank:
        push hl
        ld hl,blank_char
        call put_char
        pop hl
print_next:
        inc de
        djnz print_char
        inc hl                  ; past the 0
        ex (sp),hl
        ld b,32
white_row:
        ld (hl),0x07
        inc hl
        djnz white_row
        pop hl
        ret

; The 8 bytes at HL down the character cell at DE.
put_char:
        push de
        push bc
        ld b,8
put_line:
        ld a,(hl)
        ld (de),a
        inc hl
        inc d
        djnz put_line
        pop bc
        pop de
        ret

chars           equ 23606       ; system variable: the font's address - 256
blank_char:     defs 8, 0
needs_text:
        defm "This picture of "
needs_height:
        defm "4-line cells"
        defb 0
        defm "needs a 48K, 128K or +2."
        defb 0

; Writes the frame code of one screen at DE from its cell rows at HL, their
; colours to go to the displayed attributes at BC; the restore code goes to
; restore_at, the POP words to pops_at. Leaves DE after the code.
compile_screen:
        ld (rows),hl
        ld (attributes),bc
        ld ix,(schedule)
        ld a,(ix + 0)           ; cell rows per character row, 32 bytes each
        rrca
        rrca
        rrca
        ld (row_step),a
        ld a,0xC3               ; JP to the restore code
        ld (de),a
        inc de
        ld hl,(restore_at)
        call put_word
        ld (back),de            ; where it jumps back to
        call compile_restore
        ld de,(back)
        ld hl,(sync_wait)
        call emit_wait
        ld hl,sync_read
        ld bc,sync_read_end - sync_read
        ldir
        ld hl,(rows)
        ld (row),hl
        ld hl,(attributes)
        ld (row_attributes),hl
        ld l,(ix + 1)           ; the wait after the sync and row 0's registers
        ld h,(ix + 2)
        call emit_program
        ld b,character_rows
compile_row:
        push bc
        call skip_fault
        call row_fault
        ld l,(ix + 3)           ; the row's rewrites
        ld h,(ix + 4)
        jr z,row_rewrites
        ld l,(ix + 9)           ; the tests' broken engine: one write late
        ld h,(ix + 10)
row_rewrites:
        call emit_program
        pop bc
        dec b
        jr z,compile_end
        push bc
        call row_fault
        ld l,(ix + 5)           ; the wait to the next row's time
        ld h,(ix + 6)
        jr z,row_padding
        ld l,(ix + 11)          ; as much shorter as the late write is late
        ld h,(ix + 12)
row_padding:
        call emit_program
        ld hl,(row)             ; on to the next character row
        ld a,(row_step)
        call add_hl_a
        ld (row),hl
        ld hl,(row_attributes)
        ld a,32
        call add_hl_a
        ld (row_attributes),hl
        ld l,(ix + 7)           ; its registers
        ld h,(ix + 8)
        call emit_program
        pop bc
        jr compile_row
compile_end:
        ld hl,frame_end
        ld bc,frame_end_end - frame_end
        ldir
        ret

; The emulator tests' broken engines, set through engine_fault before the
; picture loads: bit 0 makes the last write of character row 12 late, bit 1
; leaves one pair of columns of row 6 as the cell row above left them.
; row_fault: NZ when B counts character row 12 (B = 24 - row) and bit 0 is
; set; skip_fault: the next word copied comes from the cell row above when
; B counts row 6 and bit 1 is set.
late_row        equ character_rows - 12
skip_row        equ character_rows - 6
skip_fault:
        ld a,b
        cp skip_row
        ret nz
        ld a,(engine_fault)
        and 2
        ld (skip_word),a
        ret

row_fault:
        ld a,b
        cp late_row
        ld a,0
        jr nz,row_fault_known
        ld a,(engine_fault)
row_fault_known:
        and 1
        ret

; Copied into the frame code as they stand.
sync_read:
        ld a,(sync_address)
sync_read_end:
frame_end:
        ld sp,(saved_sp)
        jp fine_frame_done
frame_end_end:

; The restore code at restore_at: for every character row, from the right
; end, the words of its first cell row pushed below the row's end; then JP
; to back. Moves restore_at past it.
compile_restore:
        ld de,(restore_at)
        ld hl,(rows)
        ld (row),hl
        ld hl,(attributes)
        ld (row_attributes),hl
        ld b,character_rows
restore_row:
        push bc
        ld a,0x31               ; LD SP,row+32
        ld (de),a
        inc de
        ld hl,(row_attributes)
        ld a,32
        call add_hl_a
        ld (row_attributes),hl
        call put_word
        ld hl,(row)
        ld a,30                 ; the last pair first: PUSH writes downwards
        call add_hl_a
        ld b,16
restore_pair:
        ld a,0x21               ; LD HL,nn: the left column's byte in L,
        ld (de),a               ; which PUSH HL writes below H
        inc de
        ld a,(hl)
        ld (de),a
        inc de
        inc hl
        ld a,(hl)
        ld (de),a
        inc de
        dec hl
        dec hl
        dec hl
        ld a,0xE5               ; PUSH HL
        ld (de),a
        inc de
        djnz restore_pair
        ld hl,(row)
        ld a,(row_step)
        call add_hl_a
        ld (row),hl
        pop bc
        djnz restore_row
        ld a,0xC3               ; JP back
        ld (de),a
        inc de
        ld hl,(back)
        call put_word
        ld (restore_at),de
        ret

; Runs a program of the schedule (its records: multicolour_schedules.asm)
; from HL, writing its code at DE for the character row whose cell rows
; start at row.
emit_program:
        ld a,(hl)
        inc hl
        or a
        ret z
        dec a
        jr z,emit_bytes
        dec a
        jr z,emit_word
        dec a
        jr z,emit_attribute_sp
        dec a
        jr z,emit_pop_sp
        dec a
        jr z,emit_pop
        dec a
        jr z,emit_jp
        ld a,0x06               ; LD B,k, then DJNZ to itself
        ld (de),a
        inc de
        ld a,(hl)
        inc hl
        ld (de),a
        inc de
        ld a,0x10
        ld (de),a
        inc de
        ld a,0xFE
        ld (de),a
        inc de
        jr emit_program
emit_bytes:
        ld c,(hl)
        inc hl
        ld b,0
        ldir
        jr emit_program
emit_word:
        ld c,(hl)
        inc hl
        ld b,0
        ldir
        call copy_row_word
        jr emit_program
emit_attribute_sp:
        ld a,0x31               ; LD SP,nn
        ld (de),a
        inc de
        ld a,(hl)
        inc hl
        push hl
        ld hl,(row_attributes)
        call add_hl_a
        call put_word
        pop hl
        jr emit_program
emit_pop_sp:
        ld a,0x31
        ld (de),a
        inc de
        push hl
        ld hl,(pops_at)
        call put_word
        pop hl
        jr emit_program
emit_pop:
        ld a,0xF1               ; POP AF
        ld (de),a
        inc de
        push de
        ld de,(pops_at)
        call copy_row_word
        ld (pops_at),de
        pop de
        jr emit_program
emit_jp:
        push hl
        call emit_jp_next
        pop hl
        jr emit_program

; JP to the instruction after it: 10 T-states.
emit_jp_next:
        ld a,0xC3
        ld (de),a
        inc de
        ld h,d
        ld l,e
        inc hl
        inc hl
put_word:
        ex de,hl
        ld (hl),e
        inc hl
        ld (hl),d
        inc hl
        ex de,hl
        ret

; Copies the two bytes at offset (HL) of the character row's cell rows to
; DE, in memory order: the word a load or a POP puts into a pair whose
; PUSH writes them back in that order. HL and DE move on.
copy_row_word:
        ld a,(skip_word)
        or a
        ld a,(hl)
        jr z,copy_word_at
        sub 32                  ; the broken engine's skipped pair
        push af
        xor a
        ld (skip_word),a
        pop af
copy_word_at:
        inc hl
        push hl
        ld hl,(row)
        call add_hl_a
        ldi
        ldi
        pop hl
        ret

add_hl_a:
        add a,l
        ld l,a
        ret nc
        inc h
        ret

; Writes at DE code that takes exactly HL T-states (16 or more), B free:
; loops of LD B,k and DJNZ (13 k + 2), then NOP (4), LD R,A (9), JP (10)
; and JR (12) to the next instruction, none of which touches anything else.
emit_wait:
        push hl                 ; whole loops of 255 while 3317 + 31 remain
        ld bc,-(255 * 13 + 2 + 31)
        add hl,bc
        pop hl
        jr nc,emit_wait_part
        ld bc,-(255 * 13 + 2)
        add hl,bc
        ld a,255
        call emit_loop
        jr emit_wait
emit_wait_part:
        push hl                 ; from 31 on, one loop of (HL - 18) / 13
        ld bc,-31               ; rounds leaves 16 to 28
        add hl,bc
        pop hl
        jr nc,emit_wait_pieces
        ld bc,-18
        add hl,bc
        xor a
emit_wait_divide:
        inc a
        ld bc,-13
        add hl,bc
        jr c,emit_wait_divide
        dec a                   ; the last round went below 0
        ld bc,13 + 18 - 2
        add hl,bc
        call emit_loop
emit_wait_pieces:
        ld a,l                  ; 16 to 30: three pieces at most
        sub 16
        ld c,a
        add a,a
        add a,c
        ld c,a
        ld b,0
        ld hl,wait_pieces
        add hl,bc
        ld b,3
emit_piece:
        ld a,(hl)
        inc hl
        or a
        ret z
        push hl
        push bc
        cp 4
        jr z,emit_nop
        cp 9
        jr z,emit_ld_r_a
        cp 10
        jr z,emit_piece_jp
        ld hl,jr_next
        jr emit_two
emit_ld_r_a:
        ld hl,ld_r_a
emit_two:
        ldi
        ldi
        jr emit_piece_done
emit_nop:
        xor a
        ld (de),a
        inc de
        jr emit_piece_done
emit_piece_jp:
        call emit_jp_next
emit_piece_done:
        pop bc
        pop hl
        djnz emit_piece
        ret

emit_loop:
        ex de,hl
        ld (hl),0x06            ; LD B,A
        inc hl
        ld (hl),a
        inc hl
        ld (hl),0x10            ; DJNZ $
        inc hl
        ld (hl),0xFE
        inc hl
        ex de,hl
        ret

ld_r_a: ld r,a
jr_next:
        jr jr_next_end
jr_next_end:

; 16 to 30 T-states in NOPs (4), LD R,A (9), JP (10) and JR (12).
wait_pieces:
        defb 4, 12, 0,  4, 4, 9,  9, 9, 0,  9, 10, 0,  10, 10, 0
        defb 9, 12, 0,  10, 12, 0,  4, 9, 10,  12, 12, 0,  4, 9, 12
        defb 4, 10, 12,  9, 9, 9,  4, 12, 12,  9, 10, 10,  10, 10, 10

engine_fault:   defb 0          ; 0: the engine as it is (row_fault)
skip_word:      defb 0
timing_class:   defb 3          ; 0 48K, 1 128K and +2, 2 +2A and +3, 3 other
flip_mask:      defb 0          ; shadow_screen when the screens alternate
frame_code:     defw even_code, viewer_end  ; the even and the odd screen's
saved_sp:       defw 0
basic_hl:       defw 0
fine_bytes:     defw 0          ; a screen block of the picture
schedules:      defw 0          ; the cell height's, by timing
schedule:       defw 0
sync_wait:      defw 0
restore_at:     defw 0
pops_at:        defw 0
rows:           defw 0
attributes:     defw 0
row:            defw 0
row_attributes: defw 0
row_step:       defb 0
back:           defw 0
