#include "typedef/type_check.h"

#include <cstring>

namespace brisquel::typedefs {

MessageLine& MessageLine::Char(char c) noexcept {
    if (used_ + 1 < kBytes) {
        text_[used_++] = c;
        text_[used_] = '\0';
    }
    return *this;
}

MessageLine& MessageLine::Text(const char* text) noexcept {
    for (; *text != '\0'; ++text) {
        Char(*text);
    }
    return *this;
}

MessageLine& MessageLine::Dec(uint64_t value) noexcept {
    char digits[20];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n != 0) {
        Char(digits[--n]);
    }
    return *this;
}

MessageLine& MessageLine::Hex(uint32_t value) noexcept {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Text("0x");
    int shift = 28;
    while (shift > 4 && ((value >> shift) & 0xF) == 0) {
        shift -= 4;
    }
    for (; shift >= 0; shift -= 4) {
        Char(kDigits[(value >> shift) & 0xF]);
    }
    return *this;
}

namespace {

// LabVIEW's type codes that the walk tells apart.
constexpr uint8_t kString = 0x30;
constexpr uint8_t kArray = 0x40;
constexpr uint8_t kCluster = 0x50;
constexpr uint8_t kTypeDef = 0xF1;
constexpr uint8_t kLabelFlag = 0x40;  // of the code word's high byte

// 64-bit LabVIEW aligns an element to its own width, up to this; 32-bit
// LabVIEW for Windows packs its clusters, every element at the byte after
// the one before.
constexpr uint32_t kMaxAlignment = BRQ_ABI(8, 1);

// The class and width of a type that can face an expected element.
enum class Class : uint8_t { None, Integer, Float, String };
struct Leaf {
    Class cls;
    uint32_t width;
};

constexpr Leaf LeafOf(uint8_t code) {
    switch (code) {
    case 0x01:  // I8
    case 0x05:  // U8
    case 0x15:  // enum U8
        return {Class::Integer, 1};
    case 0x02:  // I16
    case 0x06:  // U16
    case 0x16:  // enum U16
        return {Class::Integer, 2};
    case 0x03:  // I32
    case 0x07:  // U32
    case 0x17:  // enum U32
        return {Class::Integer, 4};
    case 0x04:  // I64
    case 0x08:  // U64
        return {Class::Integer, 8};
    case 0x09:  // SGL
        return {Class::Float, 4};
    case 0x0A:  // DBL
        return {Class::Float, 8};
    case kString:
        return {Class::String, sizeof(HostString)};
    default:
        return {Class::None, 0};
    }
}

constexpr Leaf LeafOf(Kind kind) { return LeafOf(static_cast<uint8_t>(kind)); }

const char* CodeName(uint8_t code) {
    switch (code) {
    case 0x01:
        return "I8";
    case 0x02:
        return "I16";
    case 0x03:
        return "I32";
    case 0x04:
        return "I64";
    case 0x05:
        return "U8";
    case 0x06:
        return "U16";
    case 0x07:
        return "U32";
    case 0x08:
        return "U64";
    case 0x09:
        return "SGL";
    case 0x0A:
        return "DBL";
    case 0x15:
        return "U8 enum";
    case 0x16:
        return "U16 enum";
    case 0x17:
        return "U32 enum";
    case 0x21:
        return "Boolean";
    case kString:
        return "String";
    case 0x32:
        return "Path";
    case kArray:
        return "Array";
    case kCluster:
        return "Cluster";
    default:
        return nullptr;
    }
}

constexpr uint32_t RoundUp(uint32_t at, uint32_t alignment) { return (at + alignment - 1) / alignment * alignment; }

// The descriptor's bytes, high byte first within each word; nothing is read
// at or past `bytes`.
class Bytes {
public:
    Bytes(const int16_t* words, uint32_t bytes) : words_(words), bytes_(bytes) {}
    uint32_t size() const { return bytes_; }
    uint8_t At(uint32_t at) const {
        const auto word = static_cast<uint16_t>(words_[at / 2]);
        return static_cast<uint8_t>(at % 2 == 0 ? word >> 8 : word & 0xFF);
    }
    // A 16- or 32-bit number at `at`, when it lies before `end`.
    bool U16(uint32_t at, uint32_t end, uint32_t& value) const {
        if (at > end || end - at < 2) {
            return false;
        }
        value = (uint32_t{At(at)} << 8) | At(at + 1);
        return true;
    }
    bool U32(uint32_t at, uint32_t end, uint32_t& value) const {
        uint32_t high;
        uint32_t low;
        if (!U16(at, end, high) || !U16(at + 2, end, low)) {
            return false;
        }
        value = (high << 16) | low;
        return true;
    }

private:
    const int16_t* words_;
    uint32_t bytes_;
};

// One type of the descriptor: its bytes [at, end), its type and the code
// word's high byte.
struct Type {
    uint32_t at;
    uint32_t end;
    uint8_t code;
    uint8_t flags;
};

// A label's bytes in the descriptor; none when length is 0.
struct Label {
    uint32_t at = 0;
    uint32_t length = 0;
};

// What went wrong where, for the message.
enum class Damage : uint8_t {
    None,
    Length,  // a type's length below its own two words, or past what holds it
    Count,   // a cluster's elements, or a type's data, past its length
    Rank,    // an array's data past its length
    TooDeep,
};

struct Walk {
    Walk(const Bytes& b, const TypeLayout& l, MessageLine& m) : bytes(b), layout(l), message(m) {}
    const Bytes& bytes;
    const TypeLayout& layout;
    MessageLine& message;
    uint32_t next = 0;    // the expected element to meet next
    uint32_t leaves = 0;  // the VI's elements met
    Damage damage = Damage::None;
    uint32_t damageAt = 0;
    bool mismatch = false;
    // The labels of the clusters around the element being met (without the
    // outermost), for the labels' check.
    Label enclosing[kMaxDepth];
    int enclosingCount = 0;
    // The first label that names another element than the expected one.
    uint32_t labelsOff = 0;
    uint32_t labelOffset = 0;
    Label labelSeen;
    uint32_t labelExpected = 0;

    bool Damaged(Damage what, uint32_t at) {
        if (damage == Damage::None && !mismatch) {
            damage = what;
            damageAt = at;
        }
        return false;
    }
};

// The type at `at`, inside [at, limit).
bool ReadType(Walk& w, uint32_t at, uint32_t limit, Type& type) {
    uint32_t length;
    uint32_t code;
    if (!w.bytes.U16(at, limit, length) || length < 4 || length > limit - at || !w.bytes.U16(at + 2, limit, code)) {
        return w.Damaged(Damage::Length, at);
    }
    type = {at, at + length, static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)};
    return true;
}

// The label after a type's data, which ends at `dataEnd`, when its code
// word says there is one and it lies inside the type.
Label LabelOf(const Walk& w, const Type& type, uint32_t dataEnd) {
    Label label;
    if ((type.flags & kLabelFlag) == 0) {
        return label;
    }
    const uint32_t at = RoundUp(dataEnd, 2);
    if (at >= type.end) {
        return label;
    }
    const uint32_t length = w.bytes.At(at);
    if (length > type.end - at - 1) {
        return label;
    }
    label.at = at + 1;
    label.length = length;
    return label;
}

// Where the data of a type ends that carries nothing of variable size, or
// an enum's item names; the type's end when they run past it.
uint32_t DataEndOf(const Walk& w, const Type& type) {
    if (type.code == kString || type.code == 0x32) {
        return type.at + 8 <= type.end ? type.at + 8 : type.end;
    }
    if (type.code >= 0x15 && type.code <= 0x17) {
        uint32_t items;
        if (!w.bytes.U16(type.at + 4, type.end, items)) {
            return type.end;
        }
        uint32_t at = type.at + 6;
        for (uint32_t i = 0; i < items; ++i) {
            if (at >= type.end) {
                return type.end;
            }
            at += 1u + w.bytes.At(at);
        }
        return at <= type.end ? at : type.end;
    }
    return type.at + 4;
}

bool LabelIs(const Walk& w, const Label& label, const char* name, std::size_t n) {
    if (label.length != n) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (static_cast<char>(w.bytes.At(label.at + i)) != name[i]) {
            return false;
        }
    }
    return true;
}

// A label names the expected element when it is its name, or its name
// followed by what LabVIEW or a builder numbers a row with (digits, spaces,
// brackets).
bool LabelNames(const Walk& w, const Label& label, const Element& e) {
    const std::size_t n = e.nameLength;
    if (label.length < n) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (static_cast<char>(w.bytes.At(label.at + i)) != e.name[i]) {
            return false;
        }
    }
    for (uint32_t i = static_cast<uint32_t>(n); i < label.length; ++i) {
        const char c = static_cast<char>(w.bytes.At(label.at + i));
        if (!(c == ' ' || c == '[' || c == ']' || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

void PutLabel(MessageLine& m, const Walk& w, const Label& label) {
    m.Char('\'');
    for (uint32_t i = 0; i < label.length; ++i) {
        const auto c = static_cast<char>(w.bytes.At(label.at + i));
        m.Char(c >= 0x20 && c < 0x7F ? c : '?');
    }
    m.Char('\'');
}

void PutExpected(MessageLine& m, const Element& e) {
    if (e.inHeader) {
        m.Text("stHeader.");
    }
    m.Text(e.name);
    if (e.index >= 0) {
        m.Char('[').Dec(static_cast<uint64_t>(e.index)).Char(']');
    }
    m.Text(" (").Text(NameOf(e.kind)).Char(')');
}

// The VI's element: its type, and its label where it has one.
void PutFound(MessageLine& m, const Walk& w, const Type& type, const Label& label) {
    const char* name = CodeName(type.code);
    if (name != nullptr) {
        m.Text(name);
    } else {
        m.Text("type ").Hex(type.code);
    }
    if (label.length != 0) {
        m.Char(' ');
        PutLabel(m, w, label);
    }
}

void Start(Walk& w) { w.message.Text(w.layout.name).Text(": "); }

// The expected element `e` faces no element of the VI's definition at its
// offset, but `what`.
void Expected(Walk& w, const Element& e) {
    Start(w);
    w.message.Text("at byte ").Dec(e.offset).Char(' ');
    PutExpected(w.message, e);
    w.message.Text(" is expected; the VI's definition has ");
    w.mismatch = true;
}

bool Place(Walk& w, const Type& type, uint32_t& offset, int depth);

// The alignment of a type as an element: its own width for a number or a
// String, a cluster's widest element's, 1 for what cannot be laid out (the
// walk names it when it gets there).
uint32_t AlignmentOf(Walk& w, const Type& type, int depth) {
    if (depth > kMaxDepth) {
        return 1;
    }
    if (type.code == kTypeDef) {
        uint32_t word;
        uint32_t names;
        if (!w.bytes.U32(type.at + 4, type.end, word) || !w.bytes.U32(type.at + 8, type.end, names)) {
            return 1;
        }
        uint32_t at = type.at + 12;
        for (uint32_t i = 0; i < names && at < type.end; ++i) {
            at += 1u + w.bytes.At(at);
        }
        Type inner{};
        if (RoundUp(at, 2) >= type.end) {
            return 1;
        }
        Walk probe(w.bytes, w.layout, w.message);
        if (!ReadType(probe, RoundUp(at, 2), type.end, inner)) {
            return 1;
        }
        return AlignmentOf(w, inner, depth + 1);
    }
    if (type.code == kCluster) {
        uint32_t count;
        if (!w.bytes.U16(type.at + 4, type.end, count)) {
            return 1;
        }
        uint32_t alignment = 1;
        uint32_t at = type.at + 6;
        Walk probe(w.bytes, w.layout, w.message);
        for (uint32_t i = 0; i < count; ++i) {
            Type element{};
            if (!ReadType(probe, at, type.end, element)) {
                break;
            }
            const uint32_t a = AlignmentOf(w, element, depth + 1);
            alignment = a > alignment ? a : alignment;
            at = element.end;
        }
        return alignment;
    }
    const Leaf leaf = LeafOf(type.code);
    if (leaf.cls == Class::None) {
        return 1;
    }
    return leaf.width < kMaxAlignment ? leaf.width : kMaxAlignment;
}

// The type a wrapper holds.
bool Unwrap(Walk& w, const Type& wrapper, Type& inner) {
    uint32_t word;
    uint32_t names;
    if (!w.bytes.U32(wrapper.at + 4, wrapper.end, word) || !w.bytes.U32(wrapper.at + 8, wrapper.end, names)) {
        return w.Damaged(Damage::Count, wrapper.at);
    }
    uint32_t at = wrapper.at + 12;
    for (uint32_t i = 0; i < names; ++i) {
        if (at >= wrapper.end) {
            return w.Damaged(Damage::Count, wrapper.at);
        }
        at += 1u + w.bytes.At(at);
    }
    at = RoundUp(at, 2);
    if (at >= wrapper.end) {
        return w.Damaged(Damage::Count, wrapper.at);
    }
    return ReadType(w, at, wrapper.end, inner);
}

// An element of the VI's definition that is a number or a String, at
// `offset` (aligned): it must be the expected element there.
bool Meet(Walk& w, const Type& type, uint32_t offset, const Leaf& leaf) {
    const Label label = LabelOf(w, type, DataEndOf(w, type));
    if (w.next == w.layout.count) {
        Start(w);
        w.message.Text("the VI's definition has an extra ");
        PutFound(w.message, w, type, label);
        w.message.Text(" at byte ").Dec(offset).Text(", after the last expected element (the cluster is ");
        w.message.Dec(w.layout.size).Text(" bytes)");
        w.mismatch = true;
        return false;
    }
    const Element& e = w.layout.elements[w.next];
    if (e.offset < offset) {
        Expected(w, e);
        w.message.Text("alignment padding there (its next element, ");
        PutFound(w.message, w, type, label);
        w.message.Text(", is at byte ").Dec(offset).Char(')');
        return false;
    }
    const Leaf expected = LeafOf(e.kind);
    if (e.offset != offset || expected.cls != leaf.cls || expected.width != leaf.width) {
        Expected(w, e);
        PutFound(w.message, w, type, label);
        w.message.Text(" there");
        return false;
    }
    if (label.length != 0 && !LabelNames(w, label, e)) {
        bool grouped = false;
        for (int i = 0; i < w.enclosingCount; ++i) {
            grouped = grouped || LabelIs(w, w.enclosing[i], e.name, e.nameLength);
        }
        if (!grouped) {
            if (w.labelsOff == 0) {
                w.labelOffset = offset;
                w.labelSeen = label;
                w.labelExpected = w.next;
            }
            ++w.labelsOff;
        }
    }
    ++w.next;
    ++w.leaves;
    return true;
}

bool PlaceCluster(Walk& w, const Type& cluster, uint32_t& offset, int depth, bool outermost) {
    uint32_t count;
    if (!w.bytes.U16(cluster.at + 4, cluster.end, count)) {
        return w.Damaged(Damage::Count, cluster.at);
    }
    const uint32_t alignment = AlignmentOf(w, cluster, depth);
    offset = RoundUp(offset, alignment);
    uint32_t at = cluster.at + 6;
    // Its elements' types first: a label is read only when they all lie
    // inside it.
    const int enclosingBefore = w.enclosingCount;
    if (!outermost) {
        uint32_t end = at;
        bool whole = true;
        Walk probe(w.bytes, w.layout, w.message);
        for (uint32_t i = 0; i < count && whole; ++i) {
            Type element{};
            whole = ReadType(probe, end, cluster.end, element);
            end = whole ? element.end : end;
        }
        if (whole && w.enclosingCount < kMaxDepth) {
            w.enclosing[w.enclosingCount++] = LabelOf(w, cluster, end);
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        Type element{};
        if (!ReadType(w, at, cluster.end, element) || !Place(w, element, offset, depth + 1)) {
            w.enclosingCount = enclosingBefore;
            return false;
        }
        at = element.end;
    }
    w.enclosingCount = enclosingBefore;
    offset = RoundUp(offset, alignment);
    return true;
}

// Lays out one type of the VI's definition from `offset` on, meeting the
// expected elements as it goes; false at the first difference or damage.
bool Place(Walk& w, const Type& type, uint32_t& offset, int depth) {
    if (depth > kMaxDepth) {
        return w.Damaged(Damage::TooDeep, type.at);
    }
    if (type.code == kTypeDef) {
        Type inner{};
        return Unwrap(w, type, inner) && Place(w, inner, offset, depth + 1);
    }
    if (type.code == kCluster) {
        return PlaceCluster(w, type, offset, depth, false);
    }
    const Leaf leaf = LeafOf(type.code);
    const uint32_t alignment = leaf.cls == Class::None ? 1 : (leaf.width < kMaxAlignment ? leaf.width : kMaxAlignment);
    offset = RoundUp(offset, alignment);
    if (leaf.cls == Class::None) {
        const Label label = LabelOf(w, type, DataEndOf(w, type));
        if (w.next < w.layout.count) {
            Expected(w, w.layout.elements[w.next]);
            w.message.Text("an element of another type there: ");
        } else {
            Start(w);
            w.message.Text("the VI's definition has an extra element: ");
        }
        PutFound(w.message, w, type, label);
        return false;
    }
    if (!Meet(w, type, offset, leaf)) {
        return false;
    }
    offset += leaf.width;
    return true;
}

void PutDamage(Walk& w) {
    w.message.Text(w.layout.name).Text(": the type descriptor cannot be read: ");
    switch (w.damage) {
    case Damage::Length:
        w.message.Text("the type at byte ").Dec(w.damageAt).Text(" has a length that the descriptor does not hold");
        break;
    case Damage::Count:
        w.message.Text("the type at byte ").Dec(w.damageAt).Text(" claims more than its length holds");
        break;
    case Damage::Rank:
        w.message.Text("the array at byte ").Dec(w.damageAt).Text(" claims more dimensions than its length holds");
        break;
    case Damage::TooDeep:
        w.message.Text("types nested more than ").Dec(kMaxDepth).Text(" deep at byte ").Dec(w.damageAt);
        break;
    case Damage::None:
        break;
    }
}

// The outer type: a wrapper, an array of one dimension (of a wrapper), then
// the cluster; `array` says whether there was one.
bool OuterCluster(Walk& w, Type& type, bool& array) {
    array = false;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (type.code == kTypeDef) {
            Type inner{};
            if (!Unwrap(w, type, inner)) {
                return false;
            }
            type = inner;
            continue;
        }
        if (type.code == kArray && !array) {
            uint32_t rank;
            if (!w.bytes.U16(type.at + 4, type.end, rank)) {
                return w.Damaged(Damage::Rank, type.at);
            }
            if (rank != 1) {
                Start(w);
                w.message.Text("the VI's wire is an array of ")
                    .Dec(rank)
                    .Text(" dimensions; a cluster or a 1-D array of it is expected");
                w.mismatch = true;
                return false;
            }
            const uint32_t element = type.at + 6 + 4 * rank;
            if (element > type.end) {
                return w.Damaged(Damage::Rank, type.at);
            }
            Type inner{};
            if (!ReadType(w, element, type.end, inner)) {
                return false;
            }
            type = inner;
            array = true;
            continue;
        }
        if (type.code == kCluster) {
            return true;
        }
        Start(w);
        w.message.Text("the VI's wire is ");
        if (type.code == kArray) {
            w.message.Text("an array of arrays");
        } else {
            const char* name = CodeName(type.code);
            w.message.Text("a ");
            if (name != nullptr) {
                w.message.Text(name);
            } else {
                w.message.Text("type ").Hex(type.code);
            }
        }
        w.message.Text(", not a cluster or a 1-D array of one");
        w.mismatch = true;
        return false;
    }
    return w.Damaged(Damage::TooDeep, type.at);
}

}  // namespace

Verdict CheckDescriptor(const TypeLayout& layout, const int16_t* words, int32_t wordCount,
                        MessageLine& message) noexcept {
    if (words == nullptr || wordCount < 2) {
        message.Text(layout.name).Text(": ");
        if (words == nullptr) {
            message.Text("pTypeString is null");
        } else {
            message.Text("the type descriptor has ").Dec(wordCount < 0 ? 0 : static_cast<uint64_t>(wordCount));
            message.Text(" words; a type needs at least 2");
        }
        return Verdict::NoDescriptor;
    }
    // Only the words a descriptor can reach: its length is 16 bits.
    const uint32_t bytes = wordCount > 0x8000 ? 0x10000u : static_cast<uint32_t>(wordCount) * 2;
    const Bytes b(words, bytes);
    Walk w(b, layout, message);
    Type outer{};
    bool array = false;
    if (!ReadType(w, 0, bytes, outer) || !OuterCluster(w, outer, array)) {
        if (w.mismatch) {
            return Verdict::Mismatch;
        }
        PutDamage(w);
        return Verdict::Unreadable;
    }
    uint32_t offset = 0;
    if (!PlaceCluster(w, outer, offset, 1, true)) {
        if (w.mismatch) {
            return Verdict::Mismatch;
        }
        PutDamage(w);
        return Verdict::Unreadable;
    }
    // What the VI's definition left out: only a trailing optional filler may be.
    uint32_t leftOut = w.next;
    while (leftOut < layout.count && layout.elements[leftOut].optional) {
        ++leftOut;
    }
    if (leftOut < layout.count) {
        const Element& e = layout.elements[w.next];
        Expected(w, e);
        if (e.offset < offset) {
            message.Text("padding there, at its end");
        } else {
            message.Text("ended at byte ").Dec(offset);
        }
        return Verdict::Mismatch;
    }
    message.Text(layout.name);
    if (array) {
        message.Text(", 1-D array");
    }
    message.Text(": ").Dec(w.leaves).Text(" elements, ").Dec(layout.size).Text(" bytes");
    if (w.next < layout.count) {
        message.Text(" (").Text(layout.elements[w.next].name).Text(" left out, as the guide allows)");
    }
    if (w.labelsOff != 0) {
        message.Text("; but the label ");
        PutLabel(message, w, w.labelSeen);
        message.Text(" stands at byte ").Dec(w.labelOffset).Text(", where ");
        const Element& e = layout.elements[w.labelExpected];
        PutExpected(message, e);
        message.Text(" is expected");
        if (w.labelsOff > 1) {
            message.Text(" (and ").Dec(w.labelsOff - 1).Text(" more labels that name other elements)");
        }
    }
    return Verdict::Match;
}

Verdict CheckTypeDefinition(const char* typeName, const int16_t* words, int32_t wordCount,
                            MessageLine& message) noexcept {
    if (typeName == nullptr) {
        message.Text("strTypeName is null");
        return Verdict::NoName;
    }
    const void* end = std::memchr(typeName, 0, kMaxTypeName + 1);
    const TypeLayout* layout = nullptr;
    if (end != nullptr) {
        const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - typeName);
        layout = FindLayout(std::string_view(typeName, length));
    }
    if (layout == nullptr) {
        message.Text("strTypeName: '");
        for (std::size_t i = 0; i < kMaxTypeName && typeName[i] != '\0'; ++i) {
            const char c = typeName[i];
            message.Char(c >= 0x20 && c < 0x7F ? c : '?');
        }
        message.Text("' is not a type definition of the guide's");
        return Verdict::UnknownName;
    }
    return CheckDescriptor(*layout, words, wordCount, message);
}

}  // namespace brisquel::typedefs
