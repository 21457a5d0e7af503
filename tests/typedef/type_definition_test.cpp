// BRQ_CheckTypeDefinition through the shared library, in a process whose
// memory manager resizes, as LabVIEW's does: the guide's type definitions,
// built by host_sim's encoder of LabVIEW's type descriptors from the
// library's own element tables, accepted in every form a wire brings them;
// each slip a VI builder makes refused with the line that names it; and
// damaged descriptors at the end of readable memory read without a fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "brisquel.h"
#include "host_sim/host_memory.h"
#include "host_sim/type_descriptor.h"
#include "support/memory_managers.h"
#include "typedef/type_layouts.h"

namespace {

namespace td = hostsim::td;
using brisquel::typedefs::FindLayout;
using brisquel::typedefs::kTypeLayouts;
using brisquel::typedefs::TypeLayout;

struct Outcome {
    uint32_t status;
    std::string message;
};

// One call, its message into a string that starts empty (a handle without
// a block, as LabVIEW passes an empty String); LabVIEW's release after.
Outcome Check(const char* name, const std::vector<int16_t>& words) {
    hostsim::Handle message = hostsim::Handle::WithoutBlock();
    auto h = static_cast<HostString>(message.get());
    const uint32_t status = BRQ_CheckTypeDefinition(name, words.data(), static_cast<int32_t>(words.size()), h);
    return {status, brqtest::TextIn(h)};
}

Outcome Check(const char* name, const td::Bytes& descriptor) { return Check(name, td::Words(descriptor)); }

const TypeLayout& Layout(const char* name) {
    const TypeLayout* layout = FindLayout(name);
    EXPECT_NE(layout, nullptr) << name;
    return *layout;
}

td::Bytes Guide(const char* name, std::string_view skip = {}) { return td::GuideCluster(Layout(name), skip); }

// The guide's cluster with its elements as `edit` changes them, element by
// element (the header flat): for slips that a table can hold.
struct Edit {
    const char* element;  // the guide's name, "nReserved[1]" for a row's element
    enum { Drop, Type, Swap, Label } what;
    uint8_t code = 0;
    const char* other = nullptr;  // Swap: the element it trades places with; Label: the label
};

td::Bytes Flat(const TypeLayout& layout, const std::vector<Edit>& edits) {
    struct Item {
        std::string name;
        uint8_t code;
        std::string label;
    };
    std::vector<Item> items;
    for (const auto& e : layout) {
        const std::string full = e.index >= 0 ? std::string(e.name) + "[" + std::to_string(e.index) + "]" : e.name;
        items.push_back({(e.inHeader ? "stHeader." : "") + full, static_cast<uint8_t>(e.kind), full});
    }
    const auto find = [&](const std::string& name) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].name == name) {
                return i;
            }
        }
        ADD_FAILURE() << "no element " << name;
        return std::size_t{0};
    };
    for (const Edit& edit : edits) {
        const std::size_t i = find(edit.element);
        switch (edit.what) {
        case Edit::Drop:
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        case Edit::Type:
            items[i].code = edit.code;
            break;
        case Edit::Swap:
            std::swap(items[i], items[find(edit.other)]);
            break;
        case Edit::Label:
            items[i].label = edit.other;
            break;
        }
    }
    std::vector<td::Bytes> elements;
    for (const Item& item : items) {
        elements.push_back(item.code == td::kString ? td::String(item.label) : td::Scalar(item.code, item.label));
    }
    return td::Cluster(elements, layout.name);
}

std::string Expected(const TypeLayout& layout, bool array) {
    return std::string(layout.name) + (array ? ", 1-D array" : "") + ": " + std::to_string(layout.count) +
           " elements, " + std::to_string(layout.size) + " bytes";
}

TEST(CheckTypeDefinition, PublishedExampleIsTheEncodersAndReads) {
    // An unnamed cluster {U32, String, U32}, as LabVIEW 2026 shows it.
    const std::vector<int16_t> published = {22, 80, 3, 4, 7, 8, 48, -1, -1, 4, 7};
    EXPECT_EQ(td::Words(td::Cluster({td::Scalar(td::kU32), td::String(), td::Scalar(td::kU32)})), published);
    // Read: the match information's second number is expected at 4, where
    // its String lies in 32-bit LabVIEW; a 64-bit host aligns it to 8.
    const Outcome o = Check("HostMatchInfoCluster", published);
    EXPECT_EQ(o.status, ERR_INVALID_PARAMETER);
    EXPECT_EQ(o.message,
              std::string("HostMatchInfoCluster: at byte 4 nMatchParam2 (U32) is expected; the VI's "
                          "definition has ") +
                  BRQ_ABI("alignment padding there (its next element, String, is at byte 8)", "String there"));
    // Written by hand: {U32, U32} and the same labelled "a" and "bc".
    EXPECT_EQ(Check("HostMatchInfoCluster", std::vector<int16_t>{14, 80, 2, 4, 7, 4, 7}).message,
              "HostMatchInfoCluster: 2 elements, 8 bytes");
    const std::vector<int16_t> labelled = {20, 80, 2, 6, 0x4007, 0x0161, 8, 0x4007, 0x0262, 0x6300};
    EXPECT_EQ(td::Words(td::Cluster({td::Scalar(td::kU32, "a"), td::Scalar(td::kU32, "bc")})), labelled);
    const Outcome l = Check("HostMatchInfoCluster", labelled);
    EXPECT_EQ(l.status, 0u);
    EXPECT_EQ(l.message,
              "HostMatchInfoCluster: 2 elements, 8 bytes; but the label 'a' stands at byte 0, where nMatchParam1 "
              "(U32) is expected (and 1 more labels that name other elements)");
}

TEST(CheckTypeDefinition, EveryGuideClusterInEveryForm) {
    ASSERT_EQ(kTypeLayouts.size(), 17u);
    for (const TypeLayout& layout : kTypeLayouts) {
        const td::Bytes bare = td::GuideCluster(layout);
        const td::Bytes wrapped = td::TypeDef({std::string(layout.name) + ".ctl"}, bare);
        const struct {
            const char* form;
            td::Bytes descriptor;
            bool array;
        } forms[] = {
            {"bare", bare, false},
            {"typedef", wrapped, false},
            {"array", td::Array(bare), true},
            {"array of typedef", td::Array(wrapped), true},
            {"in a library", td::TypeDef({"Brisquel.lvlib", std::string(layout.name) + ".ctl"}, bare), false},
            {"unlabelled", td::GuideCluster(layout, {}, false), false},
        };
        for (const auto& f : forms) {
            const Outcome o = Check(layout.name, f.descriptor);
            EXPECT_EQ(o.status, 0u) << layout.name << " " << f.form << ": " << o.message;
            EXPECT_EQ(o.message, Expected(layout, f.array)) << f.form;
        }
    }
}

// Names and grouping are the VI's: what counts is every byte.
TEST(CheckTypeDefinition, GroupingAndIntegerFlavoursAreFree) {
    const TypeLayout& gige = Layout("HostDeviceClusterNewGigE");
    // Flat: no nested header, every row as separate numbers.
    EXPECT_EQ(Check(gige.name, Flat(gige, {})).message, Expected(gige, false));
    // The other signedness, and enums of the same width.
    const Outcome flavours = Check(gige.name, Flat(gige, {{"stHeader.nMajorVer", Edit::Type, td::kI16},
                                                          {"stHeader.nMinor", Edit::Type, td::kEnumU16},
                                                          {"nIpCfgOption", Edit::Type, td::kI32},
                                                          {"nIpCfgCurrent", Edit::Type, td::kEnumU32}}));
    EXPECT_EQ(flavours.status, 0u) << flavours.message;
    const td::Bytes withEnum = td::Cluster(
        {td::Enum(td::kEnumU32, {"Off", "On", "Odd"}, "nMatchParam1"), td::Scalar(td::kI32, "nMatchParam2")});
    EXPECT_EQ(Check("HostMatchInfoCluster", withEnum).message, "HostMatchInfoCluster: 2 elements, 8 bytes");
    // nHostOwn as one cluster of three numbers.
    std::vector<td::Bytes> elements;
    for (const auto& e : gige) {
        if (std::strcmp(e.name, "nHostOwn") != 0) {
            elements.push_back(e.kind == brisquel::typedefs::Kind::String ? td::String(e.name)
                                                                          : td::Scalar(static_cast<uint8_t>(e.kind)));
        }
    }
    elements.push_back(td::Cluster({td::Scalar(td::kU32), td::Scalar(td::kU32), td::Scalar(td::kU32)}, "nHostOwn"));
    EXPECT_EQ(Check(gige.name, td::Cluster(elements)).status, 0u);
    // Words past the outer length are not the descriptor's.
    std::vector<int16_t> longer = td::Words(Guide(gige.name));
    longer.insert(longer.end(), {-1, 0x7FFF, 0, 80});
    EXPECT_EQ(Check(gige.name, longer).message, Expected(gige, false));
}

TEST(CheckTypeDefinition, OptionalTrailingFillerMayBeLeftOut) {
    const TypeLayout& action = Layout("HostActionCmdCluster");
    for (const td::Bytes& d : {Guide(action.name, "nGap84"), td::Array(Guide(action.name, "nGap84"))}) {
        const Outcome o = Check(action.name, d);
        EXPECT_EQ(o.status, 0u) << o.message;
        EXPECT_NE(o.message.find("20 elements, 88 bytes (nGap84 left out, as the guide allows)"), std::string::npos)
            << o.message;
    }
    // Any other trailing filler is an element the guide's layout needs: a
    // 64-bit host pads the definition's end over it, 32-bit LabVIEW ends it
    // short.
    const Outcome gap = Check("HostGenTLInterfaceCluster", Guide("HostGenTLInterfaceCluster", "nGap60"));
    EXPECT_EQ(gap.status, ERR_INVALID_PARAMETER);
    EXPECT_EQ(gap.message, BRQ_ABI("HostGenTLInterfaceCluster: at byte 60 nGap60 (U32) is expected; the VI's "
                                   "definition has padding there, at its end",
                                   "HostGenTLInterfaceCluster: at byte 48 nGap60 (U32) is expected; the VI's "
                                   "definition has ended at byte 48"));
}

// A byte offset of a message, the 64-bit host's or 32-bit LabVIEW's.
std::string At(std::size_t offset) { return "at byte " + std::to_string(offset); }

TEST(CheckTypeDefinition, EachSlipIsNamed) {
    const TypeLayout& newGigE = Layout("HostDeviceClusterNewGigE");
    const TypeLayout& classic = Layout("HostDeviceClusterGigE");
    // Where a filler is left out before the first String: a 64-bit host's
    // alignment hides the hole (the cluster keeps its 136 bytes), 32-bit
    // LabVIEW packs the String into it.
    const std::string fillerBeforeString =
        BRQ_ABI("alignment padding there (its next element, String 'chManfacName', is at byte 56)",
                "String 'chManfacName' there");
    const struct {
        const char* slip;
        const char* name;
        td::Bytes descriptor;
        std::string message;
    } cases[] = {
        {"a filler left out before a String", newGigE.name, Guide(newGigE.name, "nGap52"),
         "HostDeviceClusterNewGigE: at byte 52 nGap52 (U32) is expected; the VI's definition has " +
             fillerBeforeString},
        {"a number left out in the middle", classic.name, Guide(classic.name, "nCurrentIp"),
         "HostDeviceClusterGigE: at byte 52 nGap52 (U32) is expected; the VI's definition has " + fillerBeforeString},
        {"a String and a number exchanged", "HostGenTLInterfaceCluster",
         Flat(Layout("HostGenTLInterfaceCluster"), {{"chDisplayName", Edit::Swap, 0, "nCtiIndex"}}),
         "HostGenTLInterfaceCluster: " + At(BRQ_ABI(16, 8)) +
             " chDisplayName (String) is expected; the VI's definition has I32 'nCtiIndex' there"},
        {"a U16 for a U32", "HostMatchInfoCluster",
         Flat(Layout("HostMatchInfoCluster"), {{"nMatchParam1", Edit::Type, td::kU16}}),
         "HostMatchInfoCluster: at byte 0 nMatchParam1 (U32) is expected; the VI's definition has U16 "
         "'nMatchParam1' there"},
        {"a number in a row narrowed", newGigE.name, Flat(newGigE, {{"nReserved[2]", Edit::Type, td::kU8}}),
         "HostDeviceClusterNewGigE: " + At(BRQ_ABI(116, 92)) +
             " nReserved[2] (U32) is expected; the VI's definition has U8 'nReserved[2]' there"},
        {"an extra element", "HostMatchInfoCluster",
         td::Cluster({td::Scalar(td::kU32), td::Scalar(td::kU32), td::Scalar(td::kU32, "extra")}),
         "HostMatchInfoCluster: the VI's definition has an extra U32 'extra' at byte 8, after the last expected "
         "element (the cluster is 8 bytes)"},
        {"a New definition where the classic one goes", classic.name, Guide(newGigE.name),
         "HostDeviceClusterGigE: " + At(BRQ_ABI(104, 80)) +
             " hUnused104 (String) is expected; the VI's definition has U32 'nNetExport' there"},
        {"a classic definition where the New one goes", newGigE.name, td::Array(Guide(classic.name)),
         "HostDeviceClusterNewGigE: " + At(BRQ_ABI(104, 80)) +
             " nNetExport (U32) is expected; the VI's definition has String 'hUnused104' there"},
        {"an integer for a float", "HostRecordingCluster",
         Flat(Layout("HostRecordingCluster"), {{"fRecParam4", Edit::Type, td::kU32}}),
         "HostRecordingCluster: at byte 8 fRecParam4 (SGL) is expected; the VI's definition has U32 'fRecParam4' "
         "there"},
        {"a float for an integer", "HostRecordingCluster",
         Flat(Layout("HostRecordingCluster"), {{"nRecParam5", Edit::Type, td::kSGL}}),
         "HostRecordingCluster: at byte 12 nRecParam5 (U32) is expected; the VI's definition has SGL 'nRecParam5' "
         "there"},
        {"a Boolean", "HostMatchInfoCluster",
         Flat(Layout("HostMatchInfoCluster"), {{"nMatchParam2", Edit::Type, td::kBoolean}}),
         "HostMatchInfoCluster: at byte 4 nMatchParam2 (U32) is expected; the VI's definition has an element of "
         "another type there: Boolean 'nMatchParam2'"},
        {"a 64-bit number where two 32-bit ones go", "HostMatchInfoCluster", td::Cluster({td::Scalar(td::kU64)}),
         "HostMatchInfoCluster: at byte 0 nMatchParam1 (U32) is expected; the VI's definition has U64 there"},
        {"the definition's end missing", "HostInputFrameCluster", Guide("HostInputFrameCluster", "nReserved[7]"),
         "HostInputFrameCluster: at byte 32 nReserved[7] (U32) is expected; the VI's definition has ended at "
         "byte 32"},
        {"a 2-D array", "HostMatchInfoCluster", td::Array(Guide("HostMatchInfoCluster"), 2),
         "HostMatchInfoCluster: the VI's wire is an array of 2 dimensions; a cluster or a 1-D array of it is "
         "expected"},
        {"an array of arrays", "HostMatchInfoCluster", td::Array(td::Array(Guide("HostMatchInfoCluster"))),
         "HostMatchInfoCluster: the VI's wire is an array of arrays, not a cluster or a 1-D array of one"},
        {"a number", "HostMatchInfoCluster", td::Scalar(td::kU32),
         "HostMatchInfoCluster: the VI's wire is a U32, not a cluster or a 1-D array of one"},
    };
    for (const auto& c : cases) {
        const Outcome o = Check(c.name, c.descriptor);
        EXPECT_EQ(o.status, ERR_INVALID_PARAMETER) << c.slip;
        EXPECT_EQ(o.message, c.message) << c.slip;
    }
}

TEST(CheckTypeDefinition, LabelsThatNameOtherElementsWarn) {
    const TypeLayout& gige = Layout("HostDeviceClusterNewGigE");
    // Two numbers of one type exchanged: the bytes agree, the labels do not.
    const Outcome o = Check(gige.name, Flat(gige, {{"nCurrentIp", Edit::Swap, 0, "nCurrentSubNetMask"}}));
    EXPECT_EQ(o.status, 0u);
    EXPECT_EQ(o.message, Expected(gige, false) +
                             "; but the label 'nCurrentSubNetMask' stands at byte 40, where nCurrentIp (U32) is "
                             "expected (and 1 more labels that name other elements)");
    // LabVIEW's own numbering of a row is no other element.
    EXPECT_EQ(Check(gige.name, Flat(gige, {{"nHostOwn[1]", Edit::Label, 0, "nHostOwn 2"}})).message,
              Expected(gige, false));
}

TEST(CheckTypeDefinition, RefusesNamesAndDescriptorsItCannotCheck) {
    const std::vector<int16_t> words = td::Words(Guide("HostMatchInfoCluster"));
    for (const char* name : {"HostDeviceCluster", "HostDeviceClusterNew", "HostDeviceClusterType4", "HostDeviceHeader",
                             "HostStringBlock", "HostArrayBlock", "", "hostmatchinfocluster",
                             "HostMatchInfoClusterHostMatchInfoClusterHostMatchInfoCluster"}) {
        const Outcome o = Check(name, words);
        EXPECT_EQ(o.status, ERR_INVALID_PARAMETER) << name;
        EXPECT_EQ(o.message.rfind("strTypeName: '", 0), 0u) << o.message;
        EXPECT_LE(o.message.size(), 255u);
    }
    EXPECT_EQ(Check(nullptr, words).message, "strTypeName is null");

    hostsim::Handle message = hostsim::Handle::WithoutBlock();
    auto h = static_cast<HostString>(message.get());
    EXPECT_EQ(BRQ_CheckTypeDefinition("HostMatchInfoCluster", nullptr, 7, h), ERR_INVALID_PARAMETER);
    EXPECT_EQ(brqtest::TextIn(h), "HostMatchInfoCluster: pTypeString is null");
    for (const int32_t n : {0, 1, -5}) {
        EXPECT_EQ(BRQ_CheckTypeDefinition("HostMatchInfoCluster", words.data(), n, h), ERR_INVALID_PARAMETER) << n;
        EXPECT_EQ(brqtest::TextIn(h), "HostMatchInfoCluster: the type descriptor has " + std::to_string(n < 0 ? 0 : n) +
                                          " words; a type needs at least 2");
    }
    // Without a String there is no message, and the status is the same.
    const std::size_t live = hostsim::LiveHandleCount();
    EXPECT_EQ(
        BRQ_CheckTypeDefinition("HostMatchInfoCluster", words.data(), static_cast<int32_t>(words.size()), nullptr), 0u);
    EXPECT_EQ(hostsim::LiveHandleCount(), live);
}

TEST(CheckTypeDefinition, DamagedDescriptorsAreNamed) {
    const struct {
        const char* damage;
        std::vector<int16_t> words;
        const char* message;
    } cases[] = {
        {"outer length past the words",
         {40, 80, 2, 4, 7, 4, 7},
         "the type at byte 0 has a length that the descriptor does not hold"},
        {"element length below its own words",
         {14, 80, 2, 2, 7, 4, 7},
         "the type at byte 6 has a length that the descriptor does not hold"},
        {"more elements than the cluster holds",
         {14, 80, 3, 4, 7, 4, 7},
         "the type at byte 14 has a length that the descriptor does not hold"},
        {"a wrapper's names past its length",
         {14, 0xF1, 0, 0, 0x7FFF, -1, 4},
         "the type at byte 0 claims more than its length holds"},
        {"an array's rank past its length",
         {6, 0x40, 1},
         "the array at byte 0 claims more dimensions than its length holds"},
    };
    for (const auto& c : cases) {
        const Outcome o = Check("HostMatchInfoCluster", c.words);
        EXPECT_EQ(o.status, ERR_INVALID_PARAMETER) << c.damage;
        EXPECT_EQ(o.message, std::string("HostMatchInfoCluster: the type descriptor cannot be read: ") + c.message)
            << c.damage;
    }
    // Clusters nested nine deep, each in the next.
    td::Bytes deep = td::Scalar(td::kU32);
    for (int i = 0; i < 9; ++i) {
        deep = td::Cluster({deep});
    }
    const Outcome o = Check("HostMatchInfoCluster", deep);
    EXPECT_EQ(o.status, ERR_INVALID_PARAMETER);
    EXPECT_NE(o.message.find("nested more than 8 deep"), std::string::npos) << o.message;
}

// 20,000 descriptors damaged at random, each ending where its block ends and
// a page that may not be touched begins: a read past the words faults.
TEST(CheckTypeDefinition, DamagedDescriptorsAtThePageEndReadWithoutAFault) {
    std::vector<std::vector<int16_t>> seeds;
    for (const TypeLayout& layout : kTypeLayouts) {
        seeds.push_back(td::Words(td::Array(td::TypeDef({"x.ctl"}, td::GuideCluster(layout)))));
        seeds.push_back(td::Words(td::GuideCluster(layout, {}, false)));
    }
    std::size_t longest = 0;
    for (const auto& s : seeds) {
        longest = std::max(longest, s.size());
    }
    const hostsim::Block block((longest + 8) * 2, hostsim::Placement::Fenced);
    hostsim::Handle message = hostsim::Handle::WithoutBlock();
    auto h = static_cast<HostString>(message.get());
    std::mt19937 random(29);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::vector<int16_t> words = seeds[random() % seeds.size()];
        switch (random() % 4) {
        case 0:  // cut short
            words.resize(random() % words.size());
            break;
        case 1:  // a length word, count or code anywhere set to anything
            words[random() % words.size()] = static_cast<int16_t>(random());
            break;
        case 2:  // a few bytes flipped
            for (int k = 0; k < 3; ++k) {
                words[random() % words.size()] ^= static_cast<int16_t>(1 << (random() % 16));
            }
            break;
        default:  // the outer length claims more than there is
            words[0] = static_cast<int16_t>(0x7FFF);
            words.resize(words.size() - random() % 4);
            break;
        }
        auto* at = reinterpret_cast<int16_t*>(block.data() + block.size() - words.size() * 2);
        std::memcpy(at, words.data(), words.size() * 2);
        const uint32_t status = BRQ_CheckTypeDefinition(kTypeLayouts[random() % kTypeLayouts.size()].name, at,
                                                        static_cast<int32_t>(words.size()), h);
        ASSERT_TRUE(status == 0 || status == ERR_INVALID_PARAMETER) << i;
        accepted += status == 0 ? 1 : 0;
        const std::string text = brqtest::TextIn(h);
        ASSERT_FALSE(text.empty()) << i;
        ASSERT_LE(text.size(), 255u) << i;
    }
    EXPECT_TRUE(block.intact());
    EXPECT_LT(accepted, 20000);
}

}  // namespace
