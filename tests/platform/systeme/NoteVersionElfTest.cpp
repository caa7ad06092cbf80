/*
 * Checks how LireNoteVersionElf finds four version numbers in an ELF file. One test reads the
 * running program and a system binary. The other builds a tiny ELF image in memory, spoils one
 * property per case, writes the bytes to a temporary folder and reads them back by path. A file
 * that can be read but holds no acceptable note gives nullopt, while a file that does not exist
 * raises ErreurPlateforme.
 */
#include "platform/systeme/NoteVersionElf.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/Processus.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::platform::test_NoteVersionElf {
namespace {

using TNumeros = std::array<uint32_t, 4>;

// A small 64-bit ELF file: its header, a null section and a note section
// holding the version note.
struct TElfMinimal {
  Elf64_Ehdr EnTete{};
  Elf64_Shdr Sections[2]{};
  // Sizes of the name and of the description, then the type: 9 is the eight letters of the name
  // plus its final zero, 16 is four numbers of 4 bytes.
  uint32_t Note[3] = {9, 16, kTypeNoteVersionElf};
  // 12 bytes, not 9: a note pads its name to a multiple of 4, so that Numeros starts where a
  // reader looks for it.
  char Nom[12] = "Quorlane";
  uint32_t Numeros[4] = {3, 2, 0, 17};

  // Offsets come from offsetof because the object's memory image is the file itself: moving or
  // adding a member keeps them right, but Note, Nom and Numeros must stay adjacent and in this
  // order. Section 0 stays all zeros, as ELF requires.
  TElfMinimal() {
    std::memcpy(EnTete.e_ident, ELFMAG, SELFMAG);
    EnTete.e_ident[EI_CLASS] = ELFCLASS64;
    EnTete.e_ident[EI_DATA] = ELFDATA2LSB;
    EnTete.e_shoff = offsetof(TElfMinimal, Sections);
    EnTete.e_shentsize = sizeof(Elf64_Shdr);
    EnTete.e_shnum = 2;
    Sections[1].sh_type = SHT_NOTE;
    Sections[1].sh_offset = offsetof(TElfMinimal, Note);
    Sections[1].sh_size = sizeof Note + sizeof Nom + sizeof Numeros;
    Sections[1].sh_addralign = 4;
  }
};

std::vector<char> Octets(const TElfMinimal& AElf) {
  const char* debut = reinterpret_cast<const char*>(&AElf);
  return std::vector<char>(debut, debut + sizeof AElf);
}

TEST(NoteVersionElf, ReadsTheNoteOfTheRunningProgram) {
  // The test program carries the note its build wrote (tests/platform/CMakeLists.txt).
  const TNumeros attendus = {7, 512, 3, 41};
  EXPECT_EQ(LireNoteVersionElf(CheminExecutable()), attendus);
  // The constants compiled into the program must agree with the note written in its file.
  EXPECT_EQ(TNumeros({kVersionProgramme[0], kVersionProgramme[1], kVersionProgramme[2], kVersionProgramme[3]}),
            attendus);
  EXPECT_EQ(LireNoteVersionElf("/bin/sh"), std::nullopt);
}

TEST(NoteVersionElf, HostileFilesGiveNothing) {
  const TDossierTemporaireTest dossier;
  struct TCas {
    const char* Nom;
    std::function<void(TElfMinimal&)> Modifier;
    size_t Troncature;  // bytes kept, 0 for all
    std::optional<TNumeros> Attendus;
  };
  // Each refused case departs from the valid image in one respect, so a failure points to one
  // check. The image is 232 bytes and its note takes bytes 192 to 231: cutting 4 bytes removes the
  // last number, and a size of 2000 runs far past the end. With the huge name size, adding 12
  // header bytes and 16 description bytes in 32 bits would wrap round to 12.
  const TCas cas[] = {
      {"valide", [](TElfMinimal&) {}, 0, TNumeros{3, 2, 0, 17}},
      {"tronque", [](TElfMinimal&) {}, sizeof(TElfMinimal) - 4, std::nullopt},
      {"grand-boutien", [](TElfMinimal& e) { e.EnTete.e_ident[EI_DATA] = ELFDATA2MSB; }, 0, std::nullopt},
      {"classe-inconnue", [](TElfMinimal& e) { e.EnTete.e_ident[EI_CLASS] = 7; }, 0, std::nullopt},
      {"sections-hors-fichier", [](TElfMinimal& e) { e.EnTete.e_shoff = 0xFFFFFFFFFFFFFF00u; }, 0, std::nullopt},
      {"trop-de-sections", [](TElfMinimal& e) { e.EnTete.e_shnum = 60000; }, 0, std::nullopt},
      {"taille-entree-fausse", [](TElfMinimal& e) { e.EnTete.e_shentsize = 12; }, 0, std::nullopt},
      {"section-hors-fichier", [](TElfMinimal& e) { e.Sections[1].sh_size = 2000; }, 0, std::nullopt},
      {"nom-immense", [](TElfMinimal& e) { e.Note[0] = 0xFFFFFFF0u; }, 0, std::nullopt},
      {"description-courte", [](TElfMinimal& e) { e.Note[1] = 12; }, 0, std::nullopt},
      {"autre-type", [](TElfMinimal& e) { e.Note[2] = 2; }, 0, std::nullopt},
      {"autre-nom", [](TElfMinimal& e) { e.Nom[0] = 'q'; }, 0, std::nullopt},
      {"pas-une-note", [](TElfMinimal& e) { e.Sections[1].sh_type = SHT_PROGBITS; }, 0, std::nullopt},
  };
  for (const TCas& c : cas) {
    TElfMinimal elf;
    c.Modifier(elf);
    std::vector<char> octets = Octets(elf);
    if (c.Troncature != 0) octets.resize(c.Troncature);
    const std::string chemin = (dossier.Chemin() / c.Nom).string();
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the read below.
    std::ofstream(chemin, std::ios::binary).write(octets.data(), static_cast<std::streamsize>(octets.size()));
    EXPECT_EQ(LireNoteVersionElf(chemin), c.Attendus) << c.Nom;
  }
  const std::string texte = (dossier.Chemin() / "texte").string();
  // The literal is split because E is a hexadecimal digit and would otherwise join the \x7f
  // escape. The text starts with the ELF magic but is only 13 bytes long, less than a header.
  std::ofstream(texte) << "\x7f" "ELF mais non";
  EXPECT_EQ(LireNoteVersionElf(texte), std::nullopt);
  try {
    LireNoteVersionElf((dossier.Chemin() / "absent").string());
    ADD_FAILURE() << "nothing raised";
  } catch (const ErreurPlateforme& erreur) {
    EXPECT_EQ(erreur.Code(), ERROR_FILE_NOT_FOUND);
  }
}

}  // namespace
}  // namespace ql::platform::test_NoteVersionElf
