; Made by scripts/make-multicolour-schedules; do not edit. For every timing
; of the ZX Spectrum models and each cell height made, the
; program multicolour.asm compiles into one character row's code: when to
; load which register pair with which two attribute bytes and push it where,
; found by an exhaustive search against the timing measured in Fuse 1.6.0:
;
;   model        line  a write ending by T shows   contention from T per
;                      on line y at column c       line, for 128 T-states
;   48K          224   14336 + 224 y + 4 c         14335: 6,5,4,3,2,1,0,0
;   128K, +2     228   14362 + 228 y + 4 c         14361: 6,5,4,3,2,1,0,0
;   +2A, +3      228   14365 + 228 y + 4 c         14361: 1,0,7,6,5,4,3,2
;
; A write that ends within 3 T-states after that time is counted late, and
; one for line y must end at least 4 T-states after its column's time on
; line y - 1. Records (the column of T-states counts each instruction
; without the ULA's waits):
;   0                 end of the program
;   1, n, bytes       n bytes as they stand
;   2, n, bytes, o    n opcode bytes, then the word at offset o of the
;                     character row's cell rows (32 bytes each)
;   3, o              LD SP,nn: the displayed attribute row + o
;   4                 LD SP,nn: the next free word of the POP table
;   5, o              POP AF; the word at offset o goes into the POP table
;   6                 JP to the next instruction (10 T-states)
;   7, k              LD B,k then DJNZ to itself (13 k + 2 T-states)

; Where the sync read (LD A,(0x5B00)) starts when the interrupt came without
; lag, per timing; the ULA lets it through at the same T-state for every lag.
mc_sync_at_48           equ 14326
mc_sync_at_128          equ 14352
mc_sync_at_plus2a       equ 14355

; The most bytes of frame code (without the restore) and of POP table words
; one screen needs.
mc_most_code            equ 6193
mc_most_pop_bytes       equ 192

; Per cell height, by timing (48K; 128K and +2; +2A and +3).
mc_schedules_4:        defw schedule_48_4, schedule_128_4, schedule_plus2a_4
mc_schedules_2:        defw schedule_48_2, schedule_128_2, schedule_plus2a_2

; 48K, cells of 4 lines. A row's first instruction comes
; 651 T-states after its line 0 shows at column 0 (the row is exact for
; starts from 648 to 655); its rewrites take 349 T-states, the
; padding 1309, the registers for the next row 134: 1792 in all.
; Every write ends at least 0 T-states after the beam left its column and
; at least 0 before the beam comes back. Frame code: 2276 bytes.
schedule_48_4:
        defb 2                          ; cell rows in a character row
        defw start_48_4, bursts_48_4, padding_48_4, preload_48_4
        defw late_bursts_48_4, late_padding_48_4
start_48_4:             ; after the sync: the wait, then row 0's registers
        defb 7, 0x27                    ;  509  DJNZ loop, 509 T-states
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 2, 1, 0x11, 0x2E           ;   10  LD DE,nn: cell row 1, columns 14 and 15
        defb 2, 1, 1, 0x2C              ;   10  LD BC,nn: cell row 1, columns 12 and 13
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x3E     ;   14  LD IY,nn: cell row 1, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x3A                    ;   10  POP AF: cell row 1, columns 26 and 27
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x2A                    ;   10  POP AF: cell row 1, columns 10 and 11
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
bursts_48_4:            ; the row's rewrites
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x38           ;   10  LD HL,nn: cell row 1, columns 24 and 25
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x36           ;   10  LD DE,nn: cell row 1, columns 22 and 23
        defb 2, 1, 1, 0x34              ;   10  LD BC,nn: cell row 1, columns 20 and 21
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 1
        defb 2, 1, 0x21, 0x32           ;   10  LD HL,nn: cell row 1, columns 18 and 19
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 22 and 23 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 20 and 21 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 18 and 19 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 12 and 13 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 10 and 11 of cell row 1
        defb 2, 1, 0x21, 0x28           ;   10  LD HL,nn: cell row 1, columns 8 and 9
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 8 and 9 of cell row 1
        defb 2, 1, 0x11, 0x3C           ;   10  LD DE,nn: cell row 1, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 26 and 27 of cell row 1
        defb 0
padding_48_4:           ; to the next row's time
        defb 7, 0x63                    ; 1289  DJNZ loop, 1289 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 0
preload_48_4:           ; the next row's registers
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 2, 1, 0x11, 0x2E           ;   10  LD DE,nn: cell row 1, columns 14 and 15
        defb 2, 1, 1, 0x2C              ;   10  LD BC,nn: cell row 1, columns 12 and 13
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x3E     ;   14  LD IY,nn: cell row 1, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x3A                    ;   10  POP AF: cell row 1, columns 26 and 27
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x2A                    ;   10  POP AF: cell row 1, columns 10 and 11
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
; For the tests' broken engine: the last push 8 T-states later, the padding as much shorter.
late_bursts_48_4:       ; one write late
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x38           ;   10  LD HL,nn: cell row 1, columns 24 and 25
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x36           ;   10  LD DE,nn: cell row 1, columns 22 and 23
        defb 2, 1, 1, 0x34              ;   10  LD BC,nn: cell row 1, columns 20 and 21
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 1
        defb 2, 1, 0x21, 0x32           ;   10  LD HL,nn: cell row 1, columns 18 and 19
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 22 and 23 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 20 and 21 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 18 and 19 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 12 and 13 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 10 and 11 of cell row 1
        defb 2, 1, 0x21, 0x28           ;   10  LD HL,nn: cell row 1, columns 8 and 9
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 8 and 9 of cell row 1
        defb 2, 1, 0x11, 0x3C           ;   10  LD DE,nn: cell row 1, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 26 and 27 of cell row 1
        defb 0
late_padding_48_4:      ; to the next row's time
        defb 7, 0x63                    ; 1289  DJNZ loop, 1289 T-states
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 0

; 48K, cells of 2 lines. A row's first instruction comes
; 203 T-states after its line 0 shows at column 0 (the row is exact for
; starts from 200 to 207); its rewrites take 1253 T-states, the
; padding 405, the registers for the next row 134: 1792 in all.
; Every write ends at least 0 T-states after the beam left its column and
; at least 0 before the beam comes back. Frame code: 6172 bytes.
schedule_48_2:
        defb 4                          ; cell rows in a character row
        defw start_48_2, bursts_48_2, padding_48_2, preload_48_2
        defw late_bursts_48_2, late_padding_48_2
start_48_2:             ; after the sync: the wait, then row 0's registers
        defb 7, 3                       ;   41  DJNZ loop, 41 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 2, 1, 1, 0x2A              ;   10  LD BC,nn: cell row 1, columns 10 and 11
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x38     ;   14  LD IY,nn: cell row 1, columns 24 and 25
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x70                    ;   10  POP AF: cell row 3, columns 16 and 17
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x28                    ;   10  POP AF: cell row 1, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
bursts_48_2:            ; the row's rewrites
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 24 and 25 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 1
        defb 2, 1, 0x21, 0x3E           ;   10  LD HL,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x11, 0x3C           ;   10  LD DE,nn: cell row 1, columns 28 and 29
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 30 and 31 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 2, 1, 0x21, 0x4C           ;   10  LD HL,nn: cell row 2, columns 12 and 13
        defb 2, 1, 0x11, 0x4A           ;   10  LD DE,nn: cell row 2, columns 10 and 11
        defb 2, 1, 1, 0x48              ;   10  LD BC,nn: cell row 2, columns 8 and 9
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x42           ;   10  LD DE,nn: cell row 2, columns 2 and 3
        defb 2, 1, 1, 0x40              ;   10  LD BC,nn: cell row 2, columns 0 and 1
        defb 2, 1, 0x21, 0x56           ;   10  LD HL,nn: cell row 2, columns 22 and 23
        defb 2, 2, 0xDD, 0x21, 0x44     ;   14  LD IX,nn: cell row 2, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x5E     ;   14  LD IY,nn: cell row 2, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x46                    ;   10  POP AF: cell row 2, columns 6 and 7
        defb 3, 6                       ;   10  LD SP,row+6
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 0 and 1 of cell row 2
        defb 2, 1, 0x11, 0x54           ;   10  LD DE,nn: cell row 2, columns 20 and 21
        defb 2, 1, 1, 0x52              ;   10  LD BC,nn: cell row 2, columns 18 and 19
        defb 3, 0x18                    ;   10  LD SP,row+24
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 2
        defb 2, 1, 0x21, 0x50           ;   10  LD HL,nn: cell row 2, columns 16 and 17
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 2
        defb 2, 1, 0x11, 0x4E           ;   10  LD DE,nn: cell row 2, columns 14 and 15
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 12 and 13 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 2
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 6 and 7 of cell row 2
        defb 2, 1, 0x21, 0x5C           ;   10  LD HL,nn: cell row 2, columns 28 and 29
        defb 2, 1, 0x11, 0x5A           ;   10  LD DE,nn: cell row 2, columns 26 and 27
        defb 2, 1, 1, 0x58              ;   10  LD BC,nn: cell row 2, columns 24 and 25
        defb 3, 0x1E                    ;   10  LD SP,row+30
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 24 and 25 of cell row 2
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 2
        defb 2, 1, 0x21, 0x76           ;   10  LD HL,nn: cell row 3, columns 22 and 23
        defb 2, 1, 0x11, 0x74           ;   10  LD DE,nn: cell row 3, columns 20 and 21
        defb 2, 1, 1, 0x72              ;   10  LD BC,nn: cell row 3, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 1, 0x60              ;   10  LD BC,nn: cell row 3, columns 0 and 1
        defb 2, 1, 0x21, 0x6A           ;   10  LD HL,nn: cell row 3, columns 10 and 11
        defb 2, 1, 0x11, 0x68           ;   10  LD DE,nn: cell row 3, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x64     ;   14  LD IX,nn: cell row 3, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x6E     ;   14  LD IY,nn: cell row 3, columns 14 and 15
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 0 and 1 of cell row 3
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 2, 1, 1, 0x66              ;   10  LD BC,nn: cell row 3, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 10 and 11 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 8 and 9 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 6 and 7 of cell row 3
        defb 2, 1, 0x21, 0x62           ;   10  LD HL,nn: cell row 3, columns 2 and 3
        defb 2, 1, 0x11, 0x7A           ;   10  LD DE,nn: cell row 3, columns 26 and 27
        defb 2, 1, 1, 0x78              ;   10  LD BC,nn: cell row 3, columns 24 and 25
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 2 and 3 of cell row 3
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 24 and 25 of cell row 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 3
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 3
        defb 2, 1, 0x21, 0x6C           ;   10  LD HL,nn: cell row 3, columns 12 and 13
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 14 and 15 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 12 and 13 of cell row 3
        defb 2, 1, 0x11, 0x7E           ;   10  LD DE,nn: cell row 3, columns 30 and 31
        defb 2, 1, 1, 0x7C              ;   10  LD BC,nn: cell row 3, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 30 and 31 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 28 and 29 of cell row 3
        defb 0
padding_48_2:           ; to the next row's time
        defb 7, 0x1F                    ;  405  DJNZ loop, 405 T-states
        defb 0
preload_48_2:           ; the next row's registers
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 2, 1, 1, 0x2A              ;   10  LD BC,nn: cell row 1, columns 10 and 11
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x38     ;   14  LD IY,nn: cell row 1, columns 24 and 25
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x70                    ;   10  POP AF: cell row 3, columns 16 and 17
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x28                    ;   10  POP AF: cell row 1, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
; For the tests' broken engine: the last push 4 T-states later, the padding as much shorter.
late_bursts_48_2:       ; one write late
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 24 and 25 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 1
        defb 2, 1, 0x21, 0x3E           ;   10  LD HL,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x11, 0x3C           ;   10  LD DE,nn: cell row 1, columns 28 and 29
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 30 and 31 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 2, 1, 0x21, 0x4C           ;   10  LD HL,nn: cell row 2, columns 12 and 13
        defb 2, 1, 0x11, 0x4A           ;   10  LD DE,nn: cell row 2, columns 10 and 11
        defb 2, 1, 1, 0x48              ;   10  LD BC,nn: cell row 2, columns 8 and 9
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x42           ;   10  LD DE,nn: cell row 2, columns 2 and 3
        defb 2, 1, 1, 0x40              ;   10  LD BC,nn: cell row 2, columns 0 and 1
        defb 2, 1, 0x21, 0x56           ;   10  LD HL,nn: cell row 2, columns 22 and 23
        defb 2, 2, 0xDD, 0x21, 0x44     ;   14  LD IX,nn: cell row 2, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x5E     ;   14  LD IY,nn: cell row 2, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x46                    ;   10  POP AF: cell row 2, columns 6 and 7
        defb 3, 6                       ;   10  LD SP,row+6
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 0 and 1 of cell row 2
        defb 2, 1, 0x11, 0x54           ;   10  LD DE,nn: cell row 2, columns 20 and 21
        defb 2, 1, 1, 0x52              ;   10  LD BC,nn: cell row 2, columns 18 and 19
        defb 3, 0x18                    ;   10  LD SP,row+24
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 2
        defb 2, 1, 0x21, 0x50           ;   10  LD HL,nn: cell row 2, columns 16 and 17
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 2
        defb 2, 1, 0x11, 0x4E           ;   10  LD DE,nn: cell row 2, columns 14 and 15
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 12 and 13 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 2
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 6 and 7 of cell row 2
        defb 2, 1, 0x21, 0x5C           ;   10  LD HL,nn: cell row 2, columns 28 and 29
        defb 2, 1, 0x11, 0x5A           ;   10  LD DE,nn: cell row 2, columns 26 and 27
        defb 2, 1, 1, 0x58              ;   10  LD BC,nn: cell row 2, columns 24 and 25
        defb 3, 0x1E                    ;   10  LD SP,row+30
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 24 and 25 of cell row 2
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 2
        defb 2, 1, 0x21, 0x76           ;   10  LD HL,nn: cell row 3, columns 22 and 23
        defb 2, 1, 0x11, 0x74           ;   10  LD DE,nn: cell row 3, columns 20 and 21
        defb 2, 1, 1, 0x72              ;   10  LD BC,nn: cell row 3, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 1, 0x60              ;   10  LD BC,nn: cell row 3, columns 0 and 1
        defb 2, 1, 0x21, 0x6A           ;   10  LD HL,nn: cell row 3, columns 10 and 11
        defb 2, 1, 0x11, 0x68           ;   10  LD DE,nn: cell row 3, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x64     ;   14  LD IX,nn: cell row 3, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x6E     ;   14  LD IY,nn: cell row 3, columns 14 and 15
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 0 and 1 of cell row 3
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 2, 1, 1, 0x66              ;   10  LD BC,nn: cell row 3, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 10 and 11 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 8 and 9 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 6 and 7 of cell row 3
        defb 2, 1, 0x21, 0x62           ;   10  LD HL,nn: cell row 3, columns 2 and 3
        defb 2, 1, 0x11, 0x7A           ;   10  LD DE,nn: cell row 3, columns 26 and 27
        defb 2, 1, 1, 0x78              ;   10  LD BC,nn: cell row 3, columns 24 and 25
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 2 and 3 of cell row 3
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 24 and 25 of cell row 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 3
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 3
        defb 2, 1, 0x21, 0x6C           ;   10  LD HL,nn: cell row 3, columns 12 and 13
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 14 and 15 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 12 and 13 of cell row 3
        defb 2, 1, 0x11, 0x7E           ;   10  LD DE,nn: cell row 3, columns 30 and 31
        defb 2, 1, 1, 0x7C              ;   10  LD BC,nn: cell row 3, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 30 and 31 of cell row 3
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 28 and 29 of cell row 3
        defb 0
late_padding_48_2:      ; to the next row's time
        defb 7, 0x1D                    ;  379  DJNZ loop, 379 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 6                          ;   10  JP to the next
        defb 0

; 128K and +2, cells of 4 lines. A row's first instruction comes
; 667 T-states after its line 0 shows at column 0 (the row is exact for
; starts from 660 to 675); its rewrites take 333 T-states, the
; padding 1357, the registers for the next row 134: 1824 in all.
; Every write ends at least 1 T-states after the beam left its column and
; at least 16 before the beam comes back. Frame code: 2256 bytes.
schedule_128_4:
        defb 2                          ; cell rows in a character row
        defw start_128_4, bursts_128_4, padding_128_4, preload_128_4
        defw late_bursts_128_4, late_padding_128_4
start_128_4:            ; after the sync: the wait, then row 0's registers
        defb 7, 0x27                    ;  509  DJNZ loop, 509 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 2, 1, 0x11, 0x2E           ;   10  LD DE,nn: cell row 1, columns 14 and 15
        defb 2, 1, 1, 0x2C              ;   10  LD BC,nn: cell row 1, columns 12 and 13
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x38     ;   14  LD IY,nn: cell row 1, columns 24 and 25
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x28                    ;   10  POP AF: cell row 1, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x2A                    ;   10  POP AF: cell row 1, columns 10 and 11
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
bursts_128_4:           ; the row's rewrites
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 24 and 25 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 12 and 13 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 10 and 11 of cell row 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 1
        defb 2, 1, 0x21, 0x3E           ;   10  LD HL,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x11, 0x3C           ;   10  LD DE,nn: cell row 1, columns 28 and 29
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 30 and 31 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 0
padding_128_4:          ; to the next row's time
        defb 7, 0x67                    ; 1341  DJNZ loop, 1341 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 0
preload_128_4:          ; the next row's registers
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 2, 1, 0x11, 0x2E           ;   10  LD DE,nn: cell row 1, columns 14 and 15
        defb 2, 1, 1, 0x2C              ;   10  LD BC,nn: cell row 1, columns 12 and 13
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x38     ;   14  LD IY,nn: cell row 1, columns 24 and 25
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x28                    ;   10  POP AF: cell row 1, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x2A                    ;   10  POP AF: cell row 1, columns 10 and 11
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
; For the tests' broken engine: the last push 18 T-states later, the padding as much shorter.
late_bursts_128_4:      ; one write late
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 24 and 25 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 12 and 13 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 10 and 11 of cell row 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 1
        defb 2, 1, 0x21, 0x3E           ;   10  LD HL,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x11, 0x3C           ;   10  LD DE,nn: cell row 1, columns 28 and 29
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 30 and 31 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 1
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 6                          ;   10  JP to the next
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 0
late_padding_128_4:     ; to the next row's time
        defb 7, 0x65                    ; 1315  DJNZ loop, 1315 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 6                          ;   10  JP to the next
        defb 0

; 128K and +2, cells of 2 lines. A row's first instruction comes
; 211 T-states after its line 0 shows at column 0 (the row is exact for
; starts from 208 to 215); its rewrites take 1245 T-states, the
; padding 445, the registers for the next row 134: 1824 in all.
; Every write ends at least 0 T-states after the beam left its column and
; at least 0 before the beam comes back. Frame code: 6193 bytes.
schedule_128_2:
        defb 4                          ; cell rows in a character row
        defw start_128_2, bursts_128_2, padding_128_2, preload_128_2
        defw late_bursts_128_2, late_padding_128_2
start_128_2:            ; after the sync: the wait, then row 0's registers
        defb 7, 3                       ;   41  DJNZ loop, 41 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x2A           ;   10  LD DE,nn: cell row 1, columns 10 and 11
        defb 2, 1, 1, 0x28              ;   10  LD BC,nn: cell row 1, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x24     ;   14  LD IX,nn: cell row 1, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x44     ;   14  LD IY,nn: cell row 2, columns 4 and 5
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x68                    ;   10  POP AF: cell row 3, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x30                    ;   10  POP AF: cell row 1, columns 16 and 17
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
bursts_128_2:           ; the row's rewrites
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x26           ;   10  LD HL,nn: cell row 1, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 6 and 7 of cell row 1
        defb 2, 1, 0x11, 0x22           ;   10  LD DE,nn: cell row 1, columns 2 and 3
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 2, 1, 0x21, 0x38           ;   10  LD HL,nn: cell row 1, columns 24 and 25
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 1
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 1
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 2, 1, 1, 0x3E              ;   10  LD BC,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x21, 0x3C           ;   10  LD HL,nn: cell row 1, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 30 and 31 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 1
        defb 2, 1, 0x11, 0x56           ;   10  LD DE,nn: cell row 2, columns 22 and 23
        defb 2, 1, 1, 0x54              ;   10  LD BC,nn: cell row 2, columns 20 and 21
        defb 2, 1, 0x21, 0x52           ;   10  LD HL,nn: cell row 2, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x40           ;   10  LD DE,nn: cell row 2, columns 0 and 1
        defb 2, 1, 1, 0x4A              ;   10  LD BC,nn: cell row 2, columns 10 and 11
        defb 2, 1, 0x21, 0x48           ;   10  LD HL,nn: cell row 2, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x66     ;   14  LD IX,nn: cell row 3, columns 6 and 7
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x50                    ;   10  POP AF: cell row 2, columns 16 and 17
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 0 and 1 of cell row 2
        defb 2, 1, 0x11, 0x46           ;   10  LD DE,nn: cell row 2, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 8 and 9 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 6 and 7 of cell row 2
        defb 2, 1, 1, 0x42              ;   10  LD BC,nn: cell row 2, columns 2 and 3
        defb 2, 1, 0x21, 0x5A           ;   10  LD HL,nn: cell row 2, columns 26 and 27
        defb 2, 1, 0x11, 0x58           ;   10  LD DE,nn: cell row 2, columns 24 and 25
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 4 and 5 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 2
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 26 and 27 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 24 and 25 of cell row 2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 22 and 23 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 20 and 21 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 18 and 19 of cell row 2
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 2
        defb 2, 1, 0x11, 0x4E           ;   10  LD DE,nn: cell row 2, columns 14 and 15
        defb 2, 1, 1, 0x4C              ;   10  LD BC,nn: cell row 2, columns 12 and 13
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 12 and 13 of cell row 2
        defb 2, 1, 0x21, 0x5E           ;   10  LD HL,nn: cell row 2, columns 30 and 31
        defb 2, 1, 0x11, 0x5C           ;   10  LD DE,nn: cell row 2, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 30 and 31 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 2
        defb 2, 1, 1, 0x60              ;   10  LD BC,nn: cell row 3, columns 0 and 1
        defb 2, 1, 0x21, 0x64           ;   10  LD HL,nn: cell row 3, columns 4 and 5
        defb 2, 1, 0x11, 0x62           ;   10  LD DE,nn: cell row 3, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 1, 0x70              ;   10  LD BC,nn: cell row 3, columns 16 and 17
        defb 2, 1, 0x21, 0x6E           ;   10  LD HL,nn: cell row 3, columns 14 and 15
        defb 2, 1, 0x11, 0x6C           ;   10  LD DE,nn: cell row 3, columns 12 and 13
        defb 2, 2, 0xFD, 0x21, 0x78     ;   14  LD IY,nn: cell row 3, columns 24 and 25
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x6A                    ;   10  POP AF: cell row 3, columns 10 and 11
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 0 and 1 of cell row 3
        defb 2, 1, 1, 0x76              ;   10  LD BC,nn: cell row 3, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 4 and 5 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 3
        defb 2, 1, 0x21, 0x74           ;   10  LD HL,nn: cell row 3, columns 20 and 21
        defb 2, 1, 0x11, 0x72           ;   10  LD DE,nn: cell row 3, columns 18 and 19
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 24 and 25 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 22 and 23 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 20 and 21 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 18 and 19 of cell row 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 16 and 17 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 3
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 10 and 11 of cell row 3
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 3
        defb 2, 1, 1, 0x7E              ;   10  LD BC,nn: cell row 3, columns 30 and 31
        defb 2, 1, 0x21, 0x7C           ;   10  LD HL,nn: cell row 3, columns 28 and 29
        defb 2, 1, 0x11, 0x7A           ;   10  LD DE,nn: cell row 3, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 30 and 31 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 3
        defb 0
padding_128_2:          ; to the next row's time
        defb 7, 0x21                    ;  431  DJNZ loop, 431 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 6                          ;   10  JP to the next
        defb 0
preload_128_2:          ; the next row's registers
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x2A           ;   10  LD DE,nn: cell row 1, columns 10 and 11
        defb 2, 1, 1, 0x28              ;   10  LD BC,nn: cell row 1, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x24     ;   14  LD IX,nn: cell row 1, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x44     ;   14  LD IY,nn: cell row 2, columns 4 and 5
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x68                    ;   10  POP AF: cell row 3, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x30                    ;   10  POP AF: cell row 1, columns 16 and 17
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
; For the tests' broken engine: the last push 18 T-states later, the padding as much shorter.
late_bursts_128_2:      ; one write late
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x26           ;   10  LD HL,nn: cell row 1, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 6 and 7 of cell row 1
        defb 2, 1, 0x11, 0x22           ;   10  LD DE,nn: cell row 1, columns 2 and 3
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 2, 1, 0x21, 0x38           ;   10  LD HL,nn: cell row 1, columns 24 and 25
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 1
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 1
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 2, 1, 1, 0x3E              ;   10  LD BC,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x21, 0x3C           ;   10  LD HL,nn: cell row 1, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 30 and 31 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 1
        defb 2, 1, 0x11, 0x56           ;   10  LD DE,nn: cell row 2, columns 22 and 23
        defb 2, 1, 1, 0x54              ;   10  LD BC,nn: cell row 2, columns 20 and 21
        defb 2, 1, 0x21, 0x52           ;   10  LD HL,nn: cell row 2, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x40           ;   10  LD DE,nn: cell row 2, columns 0 and 1
        defb 2, 1, 1, 0x4A              ;   10  LD BC,nn: cell row 2, columns 10 and 11
        defb 2, 1, 0x21, 0x48           ;   10  LD HL,nn: cell row 2, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x66     ;   14  LD IX,nn: cell row 3, columns 6 and 7
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x50                    ;   10  POP AF: cell row 2, columns 16 and 17
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 0 and 1 of cell row 2
        defb 2, 1, 0x11, 0x46           ;   10  LD DE,nn: cell row 2, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 8 and 9 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 6 and 7 of cell row 2
        defb 2, 1, 1, 0x42              ;   10  LD BC,nn: cell row 2, columns 2 and 3
        defb 2, 1, 0x21, 0x5A           ;   10  LD HL,nn: cell row 2, columns 26 and 27
        defb 2, 1, 0x11, 0x58           ;   10  LD DE,nn: cell row 2, columns 24 and 25
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 4 and 5 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 2
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 26 and 27 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 24 and 25 of cell row 2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 22 and 23 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 20 and 21 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 18 and 19 of cell row 2
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 2
        defb 2, 1, 0x11, 0x4E           ;   10  LD DE,nn: cell row 2, columns 14 and 15
        defb 2, 1, 1, 0x4C              ;   10  LD BC,nn: cell row 2, columns 12 and 13
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 14 and 15 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 12 and 13 of cell row 2
        defb 2, 1, 0x21, 0x5E           ;   10  LD HL,nn: cell row 2, columns 30 and 31
        defb 2, 1, 0x11, 0x5C           ;   10  LD DE,nn: cell row 2, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 30 and 31 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 28 and 29 of cell row 2
        defb 2, 1, 1, 0x60              ;   10  LD BC,nn: cell row 3, columns 0 and 1
        defb 2, 1, 0x21, 0x64           ;   10  LD HL,nn: cell row 3, columns 4 and 5
        defb 2, 1, 0x11, 0x62           ;   10  LD DE,nn: cell row 3, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 1, 0x70              ;   10  LD BC,nn: cell row 3, columns 16 and 17
        defb 2, 1, 0x21, 0x6E           ;   10  LD HL,nn: cell row 3, columns 14 and 15
        defb 2, 1, 0x11, 0x6C           ;   10  LD DE,nn: cell row 3, columns 12 and 13
        defb 2, 2, 0xFD, 0x21, 0x78     ;   14  LD IY,nn: cell row 3, columns 24 and 25
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x6A                    ;   10  POP AF: cell row 3, columns 10 and 11
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 0 and 1 of cell row 3
        defb 2, 1, 1, 0x76              ;   10  LD BC,nn: cell row 3, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 4 and 5 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 3
        defb 2, 1, 0x21, 0x74           ;   10  LD HL,nn: cell row 3, columns 20 and 21
        defb 2, 1, 0x11, 0x72           ;   10  LD DE,nn: cell row 3, columns 18 and 19
        defb 3, 0x1A                    ;   10  LD SP,row+26
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 24 and 25 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 22 and 23 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 20 and 21 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 18 and 19 of cell row 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 16 and 17 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 3
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 10 and 11 of cell row 3
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 3
        defb 2, 1, 1, 0x7E              ;   10  LD BC,nn: cell row 3, columns 30 and 31
        defb 2, 1, 0x21, 0x7C           ;   10  LD HL,nn: cell row 3, columns 28 and 29
        defb 2, 1, 0x11, 0x7A           ;   10  LD DE,nn: cell row 3, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 30 and 31 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 3
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 6                          ;   10  JP to the next
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 3
        defb 0
late_padding_128_2:     ; to the next row's time
        defb 7, 0x1F                    ;  405  DJNZ loop, 405 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 0

; +2A and +3, cells of 4 lines. A row's first instruction comes
; 662 T-states after its line 0 shows at column 0 (the row is exact for
; starts from 659 to 666); its rewrites take 346 T-states, the
; padding 1344, the registers for the next row 134: 1824 in all.
; Every write ends at least 0 T-states after the beam left its column and
; at least 0 before the beam comes back. Frame code: 2257 bytes.
schedule_plus2a_4:
        defb 2                          ; cell rows in a character row
        defw start_plus2a_4, bursts_plus2a_4, padding_plus2a_4, preload_plus2a_4
        defw late_bursts_plus2a_4, late_padding_plus2a_4
start_plus2a_4:         ; after the sync: the wait, then row 0's registers
        defb 7, 0x26                    ;  496  DJNZ loop, 496 T-states
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 2, 1, 1, 0x2A              ;   10  LD BC,nn: cell row 1, columns 10 and 11
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x3E     ;   14  LD IY,nn: cell row 1, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x38                    ;   10  POP AF: cell row 1, columns 24 and 25
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x28                    ;   10  POP AF: cell row 1, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
bursts_plus2a_4:        ; the row's rewrites
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 3, 0x18                    ;   10  LD SP,row+24
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 2, 1, 0x21, 0x3C           ;   10  LD HL,nn: cell row 1, columns 28 and 29
        defb 2, 1, 0x11, 0x3A           ;   10  LD DE,nn: cell row 1, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 24 and 25 of cell row 1
        defb 0
padding_plus2a_4:       ; to the next row's time
        defb 7, 0x66                    ; 1328  DJNZ loop, 1328 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 2, 0x18, 0              ;   12  JR to the next
        defb 0
preload_plus2a_4:       ; the next row's registers
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x24           ;   10  LD DE,nn: cell row 1, columns 4 and 5
        defb 2, 1, 1, 0x22              ;   10  LD BC,nn: cell row 1, columns 2 and 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 2, 1, 1, 0x2A              ;   10  LD BC,nn: cell row 1, columns 10 and 11
        defb 2, 2, 0xDD, 0x21, 0x26     ;   14  LD IX,nn: cell row 1, columns 6 and 7
        defb 2, 2, 0xFD, 0x21, 0x3E     ;   14  LD IY,nn: cell row 1, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x38                    ;   10  POP AF: cell row 1, columns 24 and 25
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x28                    ;   10  POP AF: cell row 1, columns 8 and 9
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
; For the tests' broken engine: the last push 4 T-states later, the padding as much shorter.
late_bursts_plus2a_4:   ; one write late
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 6 and 7 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 4 and 5 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 2 and 3 of cell row 1
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 3, 0x18                    ;   10  LD SP,row+24
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 2, 1, 0x21, 0x30           ;   10  LD HL,nn: cell row 1, columns 16 and 17
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 16 and 17 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 8 and 9 of cell row 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 2, 1, 0x21, 0x3C           ;   10  LD HL,nn: cell row 1, columns 28 and 29
        defb 2, 1, 0x11, 0x3A           ;   10  LD DE,nn: cell row 1, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 1
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 24 and 25 of cell row 1
        defb 0
late_padding_plus2a_4:  ; to the next row's time
        defb 7, 0x66                    ; 1328  DJNZ loop, 1328 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 0

; +2A and +3, cells of 2 lines. A row's first instruction comes
; 214 T-states after its line 0 shows at column 0 (the row is exact for
; starts from 211 to 218); its rewrites take 1250 T-states, the
; padding 440, the registers for the next row 134: 1824 in all.
; Every write ends at least 0 T-states after the beam left its column and
; at least 0 before the beam comes back. Frame code: 6147 bytes.
schedule_plus2a_2:
        defb 4                          ; cell rows in a character row
        defw start_plus2a_2, bursts_plus2a_2, padding_plus2a_2, preload_plus2a_2
        defw late_bursts_plus2a_2, late_padding_plus2a_2
start_plus2a_2:         ; after the sync: the wait, then row 0's registers
        defb 7, 4                       ;   54  DJNZ loop, 54 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0                    ;    4  NOP
        defb 6                          ;   10  JP to the next
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x2A           ;   10  LD DE,nn: cell row 1, columns 10 and 11
        defb 2, 1, 1, 0x28              ;   10  LD BC,nn: cell row 1, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x24     ;   14  LD IX,nn: cell row 1, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x44     ;   14  LD IY,nn: cell row 2, columns 4 and 5
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x30                    ;   10  POP AF: cell row 1, columns 16 and 17
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x60                    ;   10  POP AF: cell row 3, columns 0 and 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
bursts_plus2a_2:        ; the row's rewrites
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x26           ;   10  LD HL,nn: cell row 1, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 6 and 7 of cell row 1
        defb 2, 1, 0x11, 0x22           ;   10  LD DE,nn: cell row 1, columns 2 and 3
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 2, 1, 0x21, 0x38           ;   10  LD HL,nn: cell row 1, columns 24 and 25
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 1
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 1
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 2, 1, 1, 0x3E              ;   10  LD BC,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x21, 0x3C           ;   10  LD HL,nn: cell row 1, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 30 and 31 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 1
        defb 2, 1, 0x11, 0x4A           ;   10  LD DE,nn: cell row 2, columns 10 and 11
        defb 2, 1, 1, 0x48              ;   10  LD BC,nn: cell row 2, columns 8 and 9
        defb 2, 1, 0x21, 0x46           ;   10  LD HL,nn: cell row 2, columns 6 and 7
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x40           ;   10  LD DE,nn: cell row 2, columns 0 and 1
        defb 2, 1, 1, 0x56              ;   10  LD BC,nn: cell row 2, columns 22 and 23
        defb 2, 1, 0x21, 0x54           ;   10  LD HL,nn: cell row 2, columns 20 and 21
        defb 2, 2, 0xDD, 0x21, 0x68     ;   14  LD IX,nn: cell row 3, columns 8 and 9
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x50                    ;   10  POP AF: cell row 2, columns 16 and 17
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 0 and 1 of cell row 2
        defb 2, 1, 0x11, 0x52           ;   10  LD DE,nn: cell row 2, columns 18 and 19
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 6 and 7 of cell row 2
        defb 2, 1, 0x11, 0x42           ;   10  LD DE,nn: cell row 2, columns 2 and 3
        defb 2, 1, 1, 0x5A              ;   10  LD BC,nn: cell row 2, columns 26 and 27
        defb 2, 1, 0x21, 0x58           ;   10  LD HL,nn: cell row 2, columns 24 and 25
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 4 and 5 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 2
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 22 and 23 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 20 and 21 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 18 and 19 of cell row 2
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 2
        defb 2, 1, 1, 0x4E              ;   10  LD BC,nn: cell row 2, columns 14 and 15
        defb 2, 1, 0x21, 0x4C           ;   10  LD HL,nn: cell row 2, columns 12 and 13
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 14 and 15 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 12 and 13 of cell row 2
        defb 2, 1, 0x11, 0x5E           ;   10  LD DE,nn: cell row 2, columns 30 and 31
        defb 2, 1, 1, 0x5C              ;   10  LD BC,nn: cell row 2, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 30 and 31 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 28 and 29 of cell row 2
        defb 2, 1, 0x21, 0x6E           ;   10  LD HL,nn: cell row 3, columns 14 and 15
        defb 2, 1, 0x11, 0x6C           ;   10  LD DE,nn: cell row 3, columns 12 and 13
        defb 2, 1, 1, 0x6A              ;   10  LD BC,nn: cell row 3, columns 10 and 11
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x66           ;   10  LD DE,nn: cell row 3, columns 6 and 7
        defb 2, 1, 1, 0x64              ;   10  LD BC,nn: cell row 3, columns 4 and 5
        defb 2, 1, 0x21, 0x62           ;   10  LD HL,nn: cell row 3, columns 2 and 3
        defb 2, 2, 0xFD, 0x21, 0x7E     ;   14  LD IY,nn: cell row 3, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x78                    ;   10  POP AF: cell row 3, columns 24 and 25
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 0 and 1 of cell row 3
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 6 and 7 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 4 and 5 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 2 and 3 of cell row 3
        defb 2, 1, 0x11, 0x76           ;   10  LD DE,nn: cell row 3, columns 22 and 23
        defb 2, 1, 1, 0x74              ;   10  LD BC,nn: cell row 3, columns 20 and 21
        defb 2, 1, 0x21, 0x72           ;   10  LD HL,nn: cell row 3, columns 18 and 19
        defb 3, 0x18                    ;   10  LD SP,row+24
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 22 and 23 of cell row 3
        defb 2, 1, 0x11, 0x70           ;   10  LD DE,nn: cell row 3, columns 16 and 17
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 20 and 21 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 18 and 19 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 16 and 17 of cell row 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 3
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 8 and 9 of cell row 3
        defb 2, 1, 0x21, 0x7C           ;   10  LD HL,nn: cell row 3, columns 28 and 29
        defb 2, 1, 0x11, 0x7A           ;   10  LD DE,nn: cell row 3, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 3
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 24 and 25 of cell row 3
        defb 0
padding_plus2a_2:       ; to the next row's time
        defb 7, 0x21                    ;  431  DJNZ loop, 431 T-states
        defb 1, 2, 0xED, 0x4F           ;    9  LD R,A
        defb 0
preload_plus2a_2:       ; the next row's registers
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x36           ;   10  LD HL,nn: cell row 1, columns 22 and 23
        defb 2, 1, 0x11, 0x34           ;   10  LD DE,nn: cell row 1, columns 20 and 21
        defb 2, 1, 1, 0x32              ;   10  LD BC,nn: cell row 1, columns 18 and 19
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x21, 0x20           ;   10  LD HL,nn: cell row 1, columns 0 and 1
        defb 2, 1, 0x11, 0x2A           ;   10  LD DE,nn: cell row 1, columns 10 and 11
        defb 2, 1, 1, 0x28              ;   10  LD BC,nn: cell row 1, columns 8 and 9
        defb 2, 2, 0xDD, 0x21, 0x24     ;   14  LD IX,nn: cell row 1, columns 4 and 5
        defb 2, 2, 0xFD, 0x21, 0x44     ;   14  LD IY,nn: cell row 2, columns 4 and 5
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x30                    ;   10  POP AF: cell row 1, columns 16 and 17
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 5, 0x60                    ;   10  POP AF: cell row 3, columns 0 and 1
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 0
; For the tests' broken engine: the last push 4 T-states later, the padding as much shorter.
late_bursts_plus2a_2:   ; one write late
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 0 and 1 of cell row 1
        defb 2, 1, 0x21, 0x26           ;   10  LD HL,nn: cell row 1, columns 6 and 7
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 6 and 7 of cell row 1
        defb 2, 1, 0x11, 0x22           ;   10  LD DE,nn: cell row 1, columns 2 and 3
        defb 2, 1, 1, 0x3A              ;   10  LD BC,nn: cell row 1, columns 26 and 27
        defb 2, 1, 0x21, 0x38           ;   10  LD HL,nn: cell row 1, columns 24 and 25
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 4 and 5 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 1
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 1
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 22 and 23 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 20 and 21 of cell row 1
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 18 and 19 of cell row 1
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 1
        defb 2, 1, 0x21, 0x2E           ;   10  LD HL,nn: cell row 1, columns 14 and 15
        defb 2, 1, 0x11, 0x2C           ;   10  LD DE,nn: cell row 1, columns 12 and 13
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 1
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 1
        defb 2, 1, 1, 0x3E              ;   10  LD BC,nn: cell row 1, columns 30 and 31
        defb 2, 1, 0x21, 0x3C           ;   10  LD HL,nn: cell row 1, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 30 and 31 of cell row 1
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 1
        defb 2, 1, 0x11, 0x4A           ;   10  LD DE,nn: cell row 2, columns 10 and 11
        defb 2, 1, 1, 0x48              ;   10  LD BC,nn: cell row 2, columns 8 and 9
        defb 2, 1, 0x21, 0x46           ;   10  LD HL,nn: cell row 2, columns 6 and 7
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x40           ;   10  LD DE,nn: cell row 2, columns 0 and 1
        defb 2, 1, 1, 0x56              ;   10  LD BC,nn: cell row 2, columns 22 and 23
        defb 2, 1, 0x21, 0x54           ;   10  LD HL,nn: cell row 2, columns 20 and 21
        defb 2, 2, 0xDD, 0x21, 0x68     ;   14  LD IX,nn: cell row 3, columns 8 and 9
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x50                    ;   10  POP AF: cell row 2, columns 16 and 17
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 0 and 1 of cell row 2
        defb 2, 1, 0x11, 0x52           ;   10  LD DE,nn: cell row 2, columns 18 and 19
        defb 3, 0x0C                    ;   10  LD SP,row+12
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 10 and 11 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 8 and 9 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 6 and 7 of cell row 2
        defb 2, 1, 0x11, 0x42           ;   10  LD DE,nn: cell row 2, columns 2 and 3
        defb 2, 1, 1, 0x5A              ;   10  LD BC,nn: cell row 2, columns 26 and 27
        defb 2, 1, 0x21, 0x58           ;   10  LD HL,nn: cell row 2, columns 24 and 25
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 4 and 5 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 2 and 3 of cell row 2
        defb 3, 0x1C                    ;   10  LD SP,row+28
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 26 and 27 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 24 and 25 of cell row 2
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 22 and 23 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 20 and 21 of cell row 2
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 18 and 19 of cell row 2
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 16 and 17 of cell row 2
        defb 2, 1, 1, 0x4E              ;   10  LD BC,nn: cell row 2, columns 14 and 15
        defb 2, 1, 0x21, 0x4C           ;   10  LD HL,nn: cell row 2, columns 12 and 13
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 14 and 15 of cell row 2
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 12 and 13 of cell row 2
        defb 2, 1, 0x11, 0x5E           ;   10  LD DE,nn: cell row 2, columns 30 and 31
        defb 2, 1, 1, 0x5C              ;   10  LD BC,nn: cell row 2, columns 28 and 29
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 30 and 31 of cell row 2
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 28 and 29 of cell row 2
        defb 2, 1, 0x21, 0x6E           ;   10  LD HL,nn: cell row 3, columns 14 and 15
        defb 2, 1, 0x11, 0x6C           ;   10  LD DE,nn: cell row 3, columns 12 and 13
        defb 2, 1, 1, 0x6A              ;   10  LD BC,nn: cell row 3, columns 10 and 11
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 2, 1, 0x11, 0x66           ;   10  LD DE,nn: cell row 3, columns 6 and 7
        defb 2, 1, 1, 0x64              ;   10  LD BC,nn: cell row 3, columns 4 and 5
        defb 2, 1, 0x21, 0x62           ;   10  LD HL,nn: cell row 3, columns 2 and 3
        defb 2, 2, 0xFD, 0x21, 0x7E     ;   14  LD IY,nn: cell row 3, columns 30 and 31
        defb 4                          ;   10  LD SP,POP table
        defb 5, 0x78                    ;   10  POP AF: cell row 3, columns 24 and 25
        defb 3, 2                       ;   10  LD SP,row+2
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 0 and 1 of cell row 3
        defb 1, 1, 8                    ;    4  EX AF,AF'
        defb 3, 8                       ;   10  LD SP,row+8
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 6 and 7 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 4 and 5 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 2 and 3 of cell row 3
        defb 2, 1, 0x11, 0x76           ;   10  LD DE,nn: cell row 3, columns 22 and 23
        defb 2, 1, 1, 0x74              ;   10  LD BC,nn: cell row 3, columns 20 and 21
        defb 2, 1, 0x21, 0x72           ;   10  LD HL,nn: cell row 3, columns 18 and 19
        defb 3, 0x18                    ;   10  LD SP,row+24
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 22 and 23 of cell row 3
        defb 2, 1, 0x11, 0x70           ;   10  LD DE,nn: cell row 3, columns 16 and 17
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 20 and 21 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 18 and 19 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 16 and 17 of cell row 3
        defb 1, 1, 0xD9                 ;    4  EXX
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 14 and 15 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 12 and 13 of cell row 3
        defb 1, 1, 0xC5                 ;   11  PUSH BC: columns 10 and 11 of cell row 3
        defb 1, 2, 0xDD, 0xE5           ;   15  PUSH IX: columns 8 and 9 of cell row 3
        defb 2, 1, 0x21, 0x7C           ;   10  LD HL,nn: cell row 3, columns 28 and 29
        defb 2, 1, 0x11, 0x7A           ;   10  LD DE,nn: cell row 3, columns 26 and 27
        defb 3, 0x20                    ;   10  LD SP,row+32
        defb 1, 2, 0xFD, 0xE5           ;   15  PUSH IY: columns 30 and 31 of cell row 3
        defb 1, 1, 0xE5                 ;   11  PUSH HL: columns 28 and 29 of cell row 3
        defb 1, 1, 0xD5                 ;   11  PUSH DE: columns 26 and 27 of cell row 3
        defb 1, 1, 0                    ;    4  NOP
        defb 1, 1, 0xF5                 ;   11  PUSH AF: columns 24 and 25 of cell row 3
        defb 0
late_padding_plus2a_2:  ; to the next row's time
        defb 7, 0x20                    ;  418  DJNZ loop, 418 T-states
        defb 1, 1, 0                    ;    4  NOP
        defb 6                          ;   10  JP to the next
        defb 0
