// A DOS stand-in player for the runs in DOSBox that checks the sound card
// the way a demo's player does: it reads the response file named by its
// command tail ("@NAME") and looks for the card the answers name.
//
//   Soundblaster  the DSP at the chosen port answers its reset with AAh, and a
//                 short DMA transfer on the chosen channel raises the chosen IRQ
//   Ultrasound    the card at the chosen port keeps bytes written to its memory
//   Silence       no DSP and no Ultrasound memory answers at any port
//
// Each run n (1, 2, ...) leaves in E:\ the file RUNn.TAI with the tail, at
// once, and PROBEn.TXT with one line per finding:
//   "sb PORT IRQ DMA dsp=yes|no irq=yes|no"   "gus PORT memory=yes|no"
//   "none sb=yes|no gus=yes|no"               "ULTRASND=..." / "BLASTER=..."
//   "extended=KB"                             (the CMOS's extended memory size)
// Then, while E:\HOLD exists, it waits; with E:\KEY present it leaves the
// key "k" in the BIOS keyboard buffer. It ends with code 0.
//
// Built as a flat 16-bit .COM image (g++ -m16): CS = DS = ES = SS.
#include <stddef.h>
#include <stdint.h>

extern "C" int main();

asm(R"(
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    movw $__bss_start, %di
    movw $_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll main
    movb $0x4c, %ah
    int $0x21

# The sound card's interrupt: acknowledged at the card (the status port the
# probe set) and at the interrupt controllers, then counted.
    .text
    .globl IrqHandler
IrqHandler:
    pushw %ax
    pushw %dx
    movw %cs:IrqAckPort, %dx
    inb %dx, %al
    movb $0x20, %al
    outb %al, $0xa0
    outb %al, $0x20
    incw %cs:IrqCount
    popw %dx
    popw %ax
    iretw
)");

extern "C" {
volatile uint16_t IrqAckPort;
volatile uint16_t IrqCount;
void IrqHandler();
}

namespace {

void Out(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

uint8_t In(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

void OutWord(uint16_t port, uint16_t value) { asm volatile("outw %w0, %w1" : : "a"(value), "Nd"(port)); }

struct Registers {
    uint16_t ax, bx, cx, dx;
};

// int 21h; returns the carry flag.
bool Dos(Registers& r) {
    bool carry;
    asm volatile("pushl %%ebp\n\tint $0x21\n\tpopl %%ebp"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry)
                 :
                 : "memory", "esi", "edi");
    return carry;
}

uint16_t Near(const void* pointer) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer)); }

uint8_t FarByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %b0" : "=q"(value) : "r"(segment), "r"(uint32_t{offset}));
    return value;
}

uint16_t FarWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0" : "=r"(value) : "r"(segment), "r"(uint32_t{offset}));
    return value;
}

uint16_t CodeSegment() {
    uint16_t segment;
    asm volatile("movw %%cs, %w0" : "=r"(segment));
    return segment;
}

uint16_t Ticks() { return FarWord(0x40, 0x6c); }

// Waits until `done` holds or about `ticks` timer ticks have passed.
template <typename Done>
bool WaitTicks(uint16_t ticks, Done done) {
    asm volatile("sti");
    uint16_t start = Ticks();
    for (;;) {
        if (done()) return true;
        if (static_cast<uint16_t>(Ticks() - start) > ticks) return done();
    }
}

int Open(const char* name) {
    Registers r{0x3d00, 0, 0, Near(name)};
    return Dos(r) ? -1 : r.ax;
}

int Create(const char* name) {
    Registers r{0x3c00, 0, 0, Near(name)};
    return Dos(r) ? -1 : r.ax;
}

int Read(int handle, void* bytes, uint16_t size) {
    Registers r{0x3f00, static_cast<uint16_t>(handle), size, Near(bytes)};
    return Dos(r) ? -1 : r.ax;
}

void Write(int handle, const void* bytes, uint16_t size) {
    Registers r{0x4000, static_cast<uint16_t>(handle), size, Near(bytes)};
    Dos(r);
}

void Close(int handle) {
    Registers r{0x3e00, static_cast<uint16_t>(handle), 0, 0};
    Dos(r);
}

bool Exists(const char* name) {
    int handle = Open(name);
    if (handle < 0) return false;
    Close(handle);
    return true;
}

size_t Length(const char* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

// The report, collected line by line.
char Report[1024];
size_t ReportLength;

void Add(const char* text) {
    for (; *text != 0 && ReportLength < sizeof Report; ++text) Report[ReportLength++] = *text;
}

void AddNumber(unsigned value, unsigned base) {
    char digits[8];
    int count = 0;
    do {
        unsigned digit = value % base;
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        value /= base;
    } while (value != 0);
    char text[2] = {};
    while (count > 0) {
        text[0] = digits[--count];
        Add(text);
    }
}

void AddYesNo(const char* what, bool yes) {
    Add(what);
    Add(yes ? "yes" : "no");
}

// The number after the first `key` in the text, or -1.
int NumberAfter(const char* text, size_t size, const char* key, unsigned base) {
    size_t keyLength = Length(key);
    for (size_t at = 0; at + keyLength <= size; ++at) {
        size_t i = 0;
        while (i < keyLength && text[at + i] == key[i]) ++i;
        if (i < keyLength) continue;
        int value = -1;
        for (at += keyLength; at < size; ++at) {
            char c = text[at];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0 || digit >= static_cast<int>(base)) break;
            value = (value < 0 ? 0 : value) * static_cast<int>(base) + digit;
        }
        return value;
    }
    return -1;
}

// True when the device after "/D:" starts with `name`.
bool DeviceIs(const char* text, size_t size, const char* name) {
    for (size_t at = 0; at + 3 <= size; ++at) {
        if (text[at] != '/' || text[at + 1] != 'D' || text[at + 2] != ':') continue;
        size_t i = 0;
        for (; name[i] != 0; ++i)
            if (at + 3 + i >= size || text[at + 3 + i] != name[i]) return false;
        return true;
    }
    return false;
}

// The DSP at `base` answers its reset with AAh.
bool ResetDsp(uint16_t base) {
    Out(base + 6, 1);
    In(base + 6);
    Out(base + 6, 0);
    WaitTicks(2, [&] { return (In(base + 0x0e) & 0x80) != 0; });
    return In(base + 0x0a) == 0xaa;
}

// Writes a DSP command or data byte, waiting a while for the DSP to be ready.
void WriteDsp(uint16_t base, uint8_t value) {
    WaitTicks(2, [&] { return (In(base + 0x0c) & 0x80) == 0; });
    Out(base + 0x0c, value);
}

uint8_t DmaBuffer[256];

// The buffer's physical address, moved on where a transfer of 64 bytes would cross a 64 KB page.
uint32_t BufferAddress() {
    uint32_t address = (static_cast<uint32_t>(CodeSegment()) << 4) + Near(DmaBuffer);
    if ((address & 0xffff) > 0xff00) address += 0x100 - (address & 0xff);
    return address;
}

// The vectors that carry `irq` (IRQ 2 arrives at either).
int Vectors(int irq, uint8_t* vectors) {
    if (irq == 2 || irq == 9) {
        vectors[0] = 0x0a;
        vectors[1] = 0x71;
        return 2;
    }
    vectors[0] = static_cast<uint8_t>(irq < 8 ? 8 + irq : 0x70 + irq - 8);
    return 1;
}

void SetVector(uint8_t vector, uint16_t segment, uint16_t offset) {
    asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(uint16_t(0x2500 | vector)), "r"(segment), "d"(offset)
                 : "memory");
}

void GetVector(uint8_t vector, uint16_t& segment, uint16_t& offset) {
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w0\n\tpopw %%es"
                 : "=c"(segment), "=b"(offset)
                 : "a"(uint16_t(0x3500 | vector))
                 : "memory");
}

// Plays a short DMA transfer through the DSP at `base` on channel `dma` and
// listens for `irq`; true when it came.
bool TransferRaisesIrq(uint16_t base, int irq, int dma) {
    uint8_t vectors[2];
    int count = Vectors(irq, vectors);
    uint16_t savedSegment[2], savedOffset[2];
    for (int i = 0; i < count; ++i) {
        GetVector(vectors[i], savedSegment[i], savedOffset[i]);
        SetVector(vectors[i], CodeSegment(), Near(reinterpret_cast<const void*>(IrqHandler)));
    }
    uint8_t masterMask = In(0x21), slaveMask = In(0xa1);
    int line = irq == 2 ? 9 : irq;
    if (line < 8) {
        Out(0x21, masterMask & ~(1 << line));
    } else {
        Out(0x21, masterMask & ~(1 << 2));
        Out(0xa1, slaveMask & ~(1 << (line - 8)));
    }
    IrqAckPort = dma >= 4 ? base + 0x0f : base + 0x0e;
    IrqCount = 0;

    const uint16_t length = 64;
    uint32_t address = BufferAddress();
    for (uint16_t i = 0; i < length; ++i) DmaBuffer[i] = 0x80;
    if (dma < 4) {
        static const uint8_t pages[4] = {0x87, 0x83, 0x81, 0x82};
        Out(0x0a, static_cast<uint8_t>(4 + dma));
        Out(0x0c, 0);
        Out(0x0b, static_cast<uint8_t>(0x48 + dma));
        Out(static_cast<uint16_t>(2 * dma), address & 0xff);
        Out(static_cast<uint16_t>(2 * dma), (address >> 8) & 0xff);
        Out(pages[dma], (address >> 16) & 0xff);
        Out(static_cast<uint16_t>(2 * dma + 1), (length - 1) & 0xff);
        Out(static_cast<uint16_t>(2 * dma + 1), (length - 1) >> 8);
        Out(0x0a, static_cast<uint8_t>(dma));
        WriteDsp(base, 0xd1);
        WriteDsp(base, 0x40);
        WriteDsp(base, 256 - 1000000 / 8000);
        WriteDsp(base, 0x14);
        WriteDsp(base, (length - 1) & 0xff);
        WriteDsp(base, (length - 1) >> 8);
    } else {
        static const uint8_t pages[4] = {0, 0x8b, 0x89, 0x8a};
        const int channel = dma - 4;
        const uint16_t words = length / 2;
        const uint16_t port = static_cast<uint16_t>(0xc0 + 4 * dma - 16);
        Out(0xd4, static_cast<uint8_t>(4 + channel));
        Out(0xd8, 0);
        Out(0xd6, static_cast<uint8_t>(0x48 + channel));
        Out(port, (address >> 1) & 0xff);
        Out(port, (address >> 9) & 0xff);
        Out(pages[channel], (address >> 16) & 0xfe);
        Out(port + 2, (words - 1) & 0xff);
        Out(port + 2, (words - 1) >> 8);
        Out(0xd4, static_cast<uint8_t>(channel));
        WriteDsp(base, 0x41);
        WriteDsp(base, 8000 >> 8);
        WriteDsp(base, 8000 & 0xff);
        WriteDsp(base, 0xb0);
        WriteDsp(base, 0x10);
        WriteDsp(base, (words - 1) & 0xff);
        WriteDsp(base, (words - 1) >> 8);
    }
    bool came = WaitTicks(9, [] { return IrqCount != 0; });

    asm volatile("cli");
    Out(0x21, masterMask);
    Out(0xa1, slaveMask);
    for (int i = 0; i < count; ++i) SetVector(vectors[i], savedSegment[i], savedOffset[i]);
    asm volatile("sti");
    return came;
}

// The Ultrasound at `base` keeps two bytes written to its memory.
bool UltrasoundMemory(uint16_t base) {
    const uint16_t select = base + 0x103, dataLow = base + 0x104, dataHigh = base + 0x105, dram = base + 0x107;
    Out(select, 0x4c);
    Out(dataHigh, 0);
    WaitTicks(1, [] { return false; });
    Out(select, 0x4c);
    Out(dataHigh, 1);
    const uint8_t pattern[2] = {0x55, 0xaa};
    for (uint16_t at = 0; at < 2; ++at) {
        Out(select, 0x43);
        OutWord(dataLow, at);
        Out(select, 0x44);
        Out(dataHigh, 0);
        Out(dram, pattern[at]);
    }
    for (uint16_t at = 0; at < 2; ++at) {
        Out(select, 0x43);
        OutWord(dataLow, at);
        Out(select, 0x44);
        Out(dataHigh, 0);
        if (In(dram) != pattern[at]) return false;
    }
    return true;
}

const uint16_t CardPorts[] = {0x220, 0x240, 0x260, 0x280, 0x2a0, 0x2c0, 0x2e0, 0x300};

// Adds the environment's ULTRASND and BLASTER lines.
void AddEnvironment() {
    uint16_t segment = FarWord(CodeSegment(), 0x2c);
    uint16_t at = 0;
    while (FarByte(segment, at) != 0 && at < 0x7f00) {
        bool wanted = false;
        static const char* const names[] = {"ULTRASND=", "BLASTER="};
        for (const char* name : names) {
            uint16_t i = 0;
            while (name[i] != 0 && FarByte(segment, at + i) == name[i]) ++i;
            wanted = wanted || name[i] == 0;
        }
        char text[2] = {};
        while ((text[0] = static_cast<char>(FarByte(segment, at++))) != 0)
            if (wanted) Add(text);
        if (wanted) Add("\r\n");
    }
}

char Response[4096];

}  // namespace

int main() {
    char name[] = "E:\\RUN0.TAI";
    do {
        ++name[6];
    } while (name[6] < '9' && Exists(name));
    const uint8_t tailLength = FarByte(CodeSegment(), 0x80);
    char tail[128] = {};
    for (uint8_t i = 0; i < tailLength && i < 127; ++i) tail[i] = static_cast<char>(FarByte(CodeSegment(), 0x81 + i));
    int handle = Create(name);
    if (handle >= 0) {
        Write(handle, tail, tailLength);
        Close(handle);
    }

    int size = 0;
    // The shell puts a blank in front of the tail; the launcher's runner does not.
    const char* file = tail;
    while (*file == ' ') ++file;
    handle = file[0] == '@' ? Open(file + 1) : -1;
    if (handle >= 0) {
        size = Read(handle, Response, sizeof Response);
        Close(handle);
    }
    if (size < 0) size = 0;
    const int port = NumberAfter(Response, size, "/PORT:$", 16);
    const int irq = NumberAfter(Response, size, "/IRQ:", 10);
    const int dma = NumberAfter(Response, size, "/DMA:", 10);
    if (DeviceIs(Response, size, "DMA-SB")) {
        const uint16_t base = static_cast<uint16_t>(port);
        bool dsp = ResetDsp(base);
        Add("sb ");
        AddNumber(port, 16);
        Add(" ");
        AddNumber(irq, 10);
        Add(" ");
        AddNumber(dma, 10);
        AddYesNo(" dsp=", dsp);
        AddYesNo(" irq=", dsp && TransferRaisesIrq(base, irq, dma));
    } else if (DeviceIs(Response, size, "GUS")) {
        Add("gus ");
        AddNumber(port, 16);
        AddYesNo(" memory=", UltrasoundMemory(static_cast<uint16_t>(port)));
    } else {
        bool sb = false, gus = false;
        for (uint16_t base : CardPorts) {
            sb = sb || ResetDsp(base);
            gus = gus || UltrasoundMemory(base);
        }
        AddYesNo("none sb=", sb);
        AddYesNo(" gus=", gus);
    }
    Add("\r\n");
    AddEnvironment();
    Out(0x70, 0x30);
    unsigned extended = In(0x71);
    Out(0x70, 0x31);
    extended |= In(0x71) << 8;
    Add("extended=");
    AddNumber(extended, 10);
    Add("\r\n");

    char probe[] = "E:\\PROBE0.TXT";
    probe[8] = name[6];
    handle = Create(probe);
    if (handle >= 0) {
        Write(handle, Report, static_cast<uint16_t>(ReportLength));
        Close(handle);
    }

    while (Exists("E:\\HOLD")) WaitTicks(1, [] { return false; });
    if (Exists("E:\\KEY")) {
        Registers key{0x0500, 0, 0x2567, 0};
        asm volatile("int $0x16" : "+a"(key.ax) : "c"(key.cx) : "cc");
    }
    return 0;
}
