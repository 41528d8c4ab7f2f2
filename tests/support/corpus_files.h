// The corpus files the tests know: each with the Document Type a reader
// document should give it, and the lists the corpus tests are instantiated
// over. The lists hold every file of the table whether the folder is there or
// not, so that the tests listed when the program was built are the tests it
// runs, and a test on a file that is missing skips and says why.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace corpus {

struct DocumentType {
    const char* file;
    const char* type;
};

// Worked out from what each file holds (its product structure, mapped
// items and body records; the kernel's solids in the catalogue):
// - "Part": one product, or products unrelated to each other, each with
//   bodies of its own and none placed in another;
// - "Assembly": a root whose representation places others, by assembly
//   usages of products or by mapped items, with no bodies of its own;
// - "Part+Assembly": such a root that also holds bodies of its own (in its
//   representation or one related to it).
// No corpus file is without bodies, so none is "Undetermined".
inline const std::vector<DocumentType>& documentTypes() {
    static const std::vector<DocumentType> rows = {
        {"axom__sliced_cylinder.step", "Part"},
        {"b123d__M6-1x12-countersunk-screw.step", "Part"},
        {"cq__red_cube_blue_cylinder.step", "Part"}, // two unrelated products
        {"fcidf__CAP_50SGV_8_10.stp", "Part"},
        {"fcidf__SOT23.stp", "Assembly"}, // 74 usages, surface models
        {"kdemo__APHB1608.step", "Part"},
        {"kp3d__AMASS_XT60-F_1x02_P7.2mm_Vertical.step", "Part"},
        {"kp3d__DSUB-62-HD_Female_Horizontal_P2.41x1.98mm_EdgePinOffset3.03mm_Housed_MountingHolesOffset4.94mm.step", "Part"},
        {"kp3d__L_CommonMode_Toroid_Vertical_L30.5mm_W15.2mm_Px10.16mm_Py20.32mm_Bourns_8100.step", "Part"},
        {"kp3d__Molex_SlimStack_54722-0804_2x40_P0.50mm_Vertical.step", "Part"},
        {"kp3d__QFN-76-1EP_9x9mm_P0.4mm_EP5.81x6.31mm.step", "Assembly"},
        {"kp3d__Relay_DPDT_FRT5_SMD.step", "Part"},
        {"kp3d__Samtec_FMC_ASP-134602-01_10x40_P1.27mm_Vertical.step", "Part"},
        {"m5__Base15_DB9_01.stp", "Assembly"},
        {"m5__M5-Atomic-3D.stp", "Part"}, // solids and a surface model
        {"m5__Stamp-S3.step", "Assembly"},
        {"m5__Stamp_C6LoRa_SMD.step", "Assembly"},
        {"odri__hip_fe_module_shell_base.STEP", "Part"},
        {"pyocc__11752.stp", "Part"},
        {"pyocc__Ventilator.stp", "Part"},
        {"pyocc__as1-oc-214.stp", "Assembly"},
        {"pyocc__as1_pe_203.stp", "Assembly"},
        {"pyocc__face_recognition_sample_part.stp", "Part"}, // a solid and a curve set
        {"pyocc__splinecage.stp", "Part"},                   // surface models and a curve set
        {"sfe__112J-TDAR-R01.stp", "Part"},
        {"sfe__APA104-1010.stp", "Assembly"},
        {"sfe__Audio_Jack_3.5mm_TRRS_SMD_RA.step", "Part"},
        {"sfe__BGA_10x10mm_P0.65mm.step", "Part"},
        {"sfe__BMV080.step", "Part"},
        {"sfe__CF20221V0R0-NH.STEP", "Assembly"},
        {"sfe__Choke_100MHz_USB_RFCMF1220100M4T.stp", "Part"},
        {"sfe__DCJ200-05-A-K1-A.stp", "Assembly"},
        {"sfe__DE9-Male.step", "Assembly"},
        {"sfe__ESP32-MINI.step", "Part"},
        {"sfe__FPC_0.3mm-21.stp", "Part"},
        {"sfe__Inductor_7.3x6.6mm.stp", "Assembly"}, // the root maps two parts, no usages
        {"sfe__JST_SMD_1.0mm-3_Vertical.step", "Assembly"},
        {"sfe__Push_SMD_6.2x6.2mm_h7.0mm.step", "Part"},
        {"sfe__R_0.25W_D1.8_L3.2_Pitch-7.5_Spacing-0_Beige.stp", "Part"},
        {"sfe__SOT-583-3.stp", "Assembly"}, // its mapped items are camera images
        {"sfe__TF-123-ARP9H15.STEP", "Part"}, // a surface model
        {"sfe__XH414H-IV01E.step", "Assembly"},
        {"soarm__Moving_Jaw_SO101.step", "Part"},
        {"soarm__Upper_arm_SO101.step", "Part+Assembly"}, // the root holds a solid of its own
        {"trimesh__base_interface_AP203.STEP", "Part"},
        {"trimesh__featuretype.STEP", "Part"},
        {"voron2__BMGobius_Body_B.STEP", "Part"},
        {"voron2__Duet_Wifi_Case_-_Assembly.STEP", "Assembly"},
        {"voron2__VORON_V2.0_Expansion_Bridge.step", "Assembly"},
        {"voron2__WAGO_221-415_mount-3x5.step", "Part"},
        {"voron2__XY Joint.stp", "Part+Assembly"}, // the root holds three solids of its own
        {"voron2__endstop-jig.stp", "Part"},
        {"voron2__fan_mount.step", "Part"},
        {"voron2__indicator_mount_lever_typ.STEP", "Part"},
        {"voron2__led_channel_mount_17p25_8p25.step", "Part"},
    };
    return rows;
}

// The expected Document Type of the file, or null when the table has no row.
inline const char* expectedDocumentType(const std::string& file) {
    for (const DocumentType& row : documentTypes())
        if (file == row.file) return row.type;
    return nullptr;
}

inline std::string folder() { return ZUNTO_CORPUS_DIR; }
inline std::string path(const std::string& file) { return folder() + "/" + file; }

// The name ends in .stp or .step, in any case.
inline bool isExchangeFile(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        return lower.size() > t.size() && lower.compare(lower.size() - t.size(), t.size(), t) == 0;
    };
    return endsWith(".stp") || endsWith(".step");
}

// The exchange files in the folder, sorted; none when there is no folder.
inline std::vector<std::string> filesInFolder() {
    std::vector<std::string> files;
    if (DIR* d = opendir(folder().c_str())) {
        while (dirent* e = readdir(d))
            if (isExchangeFile(e->d_name)) files.push_back(e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The table's files and the given ones, sorted, each once.
inline std::vector<std::string> withTable(std::vector<std::string> files) {
    for (const DocumentType& row : documentTypes()) files.push_back(row.file);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// Why a test on the file cannot run here; empty when the file can be read.
inline std::string missing(const std::string& file) {
    if (std::ifstream(path(file), std::ios::binary)) return std::string();
    if (filesInFolder().empty())
        return "no exchange files in " + folder() + " (configure with -DZUNTO_CORPUS_DIR=<folder> to read them elsewhere)";
    return "the corpus file is not in " + folder();
}

// A test on one corpus file (the parameter), skipped with the reason when
// the file cannot be read.
class FileTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const std::string why = missing(GetParam());
        if (!why.empty()) GTEST_SKIP() << why;
    }
};

// The file name with every character that is no letter or digit made "_".
inline std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

} // namespace corpus
