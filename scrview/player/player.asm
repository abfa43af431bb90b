; The stream player: loads the frames of a quarnel stream off the tape one
; by one, each as quarnel wrote it (a header block, then 2304 data bytes:
; 1536 sample bytes and 768 attributes), draws every frame's 64 x 48
; four-bit samples as 4 x 4 dither patterns under its attributes, and shows
; a new frame every `pace` frame interrupts. After the last frame it goes
; back to BASIC with that frame on view.
;
; Memory, on every model (the addresses are the assembler's; the tape
; builder fills the tables):
;   0x4000-0x5AFF  the normal screen (bank 5 on the 128K)
;   0x5B00-0x7FFF  system variables, BASIC and its machine stack, which this
;                  code runs on (CLEAR put RAMTOP just below this code)
;   0x8000-        this code, then the pattern tables and the frame buffer,
;                  all in bank 2, which is never paged out
;   0xC000-0xDAFF  on the 128K the shadow screen of bank 7, paged in only
;                  while a frame is drawn into it; bank 0 otherwise
;
; Paging (rom_and_paging.asm has the port): on the 128K models each frame
; is drawn into the screen not on view, and the screen bit flips right
; after a frame interrupt, while the beam is still in the top border (the
; picture starts some 14000 T-states after the interrupt): every frame the
; ULA shows is one whole video frame. A 48K draws into its only screen,
; starting right after the interrupt of the frame's turn.
;
; Timing: the ROM's frame interrupt (IM 1, every 20 ms) counts FRAMES. A
; frame's turn comes at the first interrupt at least `pace` interrupts
; after the previous frame's; with the emulators' instant loading that is
; a steady pace, while a real tape sets its own (a frame's blocks take
; some 20 s at the ROM's speed, with interrupts off, so FRAMES stands
; still meanwhile). Drawing takes some 2.6 frames' time (see draw_frame):
; a pace below 3 gives the drawing's pace.

; The tape builder patches these and fills the tables.
        public player_start, frame_count, pace, tables, code_end, frame_bytes
        ; Where the emulator tests stop to look and to time.
        public draw_frame, frame_drawn, flip_out, back_to_basic, error_to_basic

frame_bytes     equ 2304        ; a frame's data block: samples, then attributes
sample_bytes    equ 1536        ; 48 rows of 32 bytes, each row from the right
attribute_bytes equ 768
header_length   equ 17          ; a header block's contents
header_data_length equ 11       ; where a header holds the data block's length
bitmap_bytes    equ 6144        ; the display file; the attributes follow it
sample_rows     equ 48
row_bytes       equ 32

; Two sample bytes: the first down its four pixel rows, the second up.
; INC `pointer` moves HL on to the second: L within the buffer's pages,
; HL where a page may end.
draw_down_up macro pointer
        ld c,(hl)
        inc l
        ld a,(bc)
        ld (de),a
        rept 3
        inc b
        inc d
        ld a,(bc)
        ld (de),a
        endm
        dec e
        ld c,(hl)
        inc pointer
        ld a,(bc)
        ld (de),a
        rept 3
        dec b
        dec d
        ld a,(bc)
        ld (de),a
        endm
        dec e
        endm

        org 0x8000

player_start:
        jp start

; Set by the tape builder: how many frames follow on the tape, and the
; frame interrupts each frame stays on view.
frame_count:
        defw 0
pace:
        defb 4

start:
        xor a
        out (keyboard_port),a   ; black border until the first block loads;
                                ; the loader's BORDER 0 keeps it black after
        call find_paging
        call catch_errors
        ld hl,(frame_count)
        ld (frames_left),hl
        ld a,rom_48
        ld (screen_shown),a
        ld hl,(frames)          ; the first frame's turn comes at once
        ld a,(pace)
        ld e,a
        ld d,0
        or a
        sbc hl,de
        ld (turn_start),hl

next_frame:
        call load_frame
        ld a,(paging_found)
        or a
        jr z,draw_on_48
        call draw_hidden
        call wait_turn
        call flip_screens
        jr frame_done
draw_on_48:
        call wait_turn
        ld h,high normal_screen
        call draw_frame
frame_done:
        ld hl,(frames_left)
        dec hl
        ld (frames_left),hl
        ld a,h
        or l
        jr nz,next_frame
        call wait_turn          ; the last frame's time on view, as every other's
        jp return_to_basic

; Loads the next frame's header and data block. Blocks that are not a
; frame's header are passed over, as the ROM's LOAD passes over headers
; of other names.
load_frame:
        ld ix,header_buffer
        ld de,header_length
        ld a,header_flag
        scf
        call ld_bytes
        jr nc,load_frame
        ld hl,(header_buffer + header_data_length)
        ld de,frame_bytes
        or a
        sbc hl,de
        jr nz,load_frame
        ld ix,frame_buffer
        jp load_block

; Halts until the next frame's turn: the first frame interrupt at least
; `pace` interrupts after the last turn began.
wait_turn:
        halt
        ld hl,(frames)
        ld de,(turn_start)
        or a
        sbc hl,de               ; interrupts since the last turn (FRAMES wraps)
        ld a,(pace)
        ld e,a
        ld d,0
        or a
        sbc hl,de
        jr c,wait_turn
        ld hl,(frames)
        ld (turn_start),hl
        ret

; Draws the frame into the screen not on view: into bank 7, paged in at
; 0xC000 for the while, or into bank 5 at 0x4000.
draw_hidden:
        ld a,(screen_shown)
        and shadow_screen
        ld h,high normal_screen
        jr nz,draw_frame
        ld a,rom_48 | shadow_bank
        ld bc,paging_port
        out (c),a
        ld h,high paged_ram
        call draw_frame
        ld a,(screen_shown)
        ld bc,paging_port
        out (c),a
        ret

; Right after the interrupt: show the other screen, bank 0 at 0xC000.
flip_screens:
        ld a,(screen_shown)
        xor shadow_screen
        ld (screen_shown),a
        ld bc,paging_port
flip_out:
        out (c),a
        ret

; BASIC prints into bank 5: when the shadow screen is on view, it is copied
; there first (no change to be seen) and the normal screen shown instead.
; Also the way out after an error, so bank 0 goes back in at 0xC000.
leave_for_basic:
        ld a,(paging_found)
        or a
        ret z
        ld a,(screen_shown)
        and shadow_screen
        jr z,show_normal_screen
        ld a,rom_48 | shadow_screen | shadow_bank
        ld bc,paging_port
        out (c),a
        ld hl,paged_ram
        ld de,normal_screen
        ld bc,bitmap_bytes + attribute_bytes
        ldir
show_normal_screen:
        ld a,rom_48
        ld (screen_shown),a
        ld bc,paging_port
        out (c),a
        ret

; Draws the frame in the buffer into the screen whose first byte is at
; H * 256: the attributes as they are, and every sample byte (two samples)
; as four display bytes, one per pixel row of the samples' 4 x 4 squares.
;
; Table r (r = 0..3, page tables + r) holds at offset b the display byte of
; pixel row r under sample byte b: the left sample's pattern row in the high
; nibble, the right one's in the low one. With the sample byte in C and the
; table page in B, LD A,(BC) looks it up.
;
; A sample row covers the four pixel rows 4s..4s+3 of one character row;
; their display bytes lie 256 bytes apart, so one INC D steps to the next
; row and INC B to the next table. Sample bytes alternately go down those
; rows and back up, so that B and D never need setting back. A row of
; samples runs from the right edge to the left: E counts down.
;
; Per sample byte: 7 (LD C,(HL)) + 4 (INC L) + 4 x (7 + 7) (look up,
; store) + 3 x 8 (INC B, INC D) + 4 (DEC E) = 95 T-states; 1536 of them
; and 48 row starts come to about 153,000, the attributes' LDIR to 16,128
; more, plus the ULA's delays to the stores into the screen and the frame
; interrupts on the way. Measured in the emulator from draw_frame to
; frame_drawn: 179,143 T-states at most on a 48K (2.56 of its frames; three
; are 209,664), 178,662 on a 128K (2.52 frames of 70,908).
draw_frame:
        ld a,h
        ld (screen_base),a
        ld l,0
        ld bc,bitmap_bytes
        add hl,bc
        ex de,hl
        ld hl,frame_buffer + sample_bytes
        ld bc,attribute_bytes
        ldir
        xor a
        ld (sample_row),a
        ld hl,frame_buffer
draw_row:
        ; Sample row s starts at column 31 of pixel row y = 4s: in the
        ; display file the screen third (s / 16) times 8, the line in the
        ; character row (4 when s is odd) make the high byte; the character
        ; row in the third ((s / 2) mod 8) times 32 plus 31 the low byte.
        ld a,(sample_row)
        ld c,a
        and 0x30
        rrca
        ld d,a
        ld a,c
        and 1
        add a,a
        add a,a
        add a,d
        ld d,a
        ld a,(screen_base)
        add a,d
        ld d,a
        ld a,c
        and 0x0E
        add a,a
        add a,a
        add a,a
        add a,a
        or row_bytes - 1
        ld e,a
        ld b,high tables
        rept row_bytes / 2 - 1
        draw_down_up l
        endm
        draw_down_up hl    ; the row's last byte may end a page
        ld a,(sample_row)
        inc a
        ld (sample_row),a
        cp sample_rows
        jp nz,draw_row
frame_drawn:
        ret

        include "rom_and_paging.asm"

screen_shown:   defb 0          ; the last value written to 0x7FFD
turn_start:     defw 0          ; FRAMES when the last frame's turn began
frames_left:    defw 0
screen_base:    defb 0          ; high byte of the screen being drawn
sample_row:     defb 0
header_buffer:  defs header_length

; Page-aligned, so that a table's page goes into B and a sample row never
; crosses a page of the buffer within its first 31 bytes.
        defs (256 - ($ mod 256)) mod 256
tables:
        defs 4 * 256
code_end:
frame_buffer    equ code_end    ; not on the tape: 2304 bytes up to 0x8Bxx
