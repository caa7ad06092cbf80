/*
 * Reads four 32-bit version numbers from a note inside an ELF file. LireNoteVersionElf checks the
 * identification bytes and picks the 32-bit or 64-bit layout, LireNoteVersionClasse loads the
 * section table, and ChercherNoteVersion walks the notes of one section. Reads go through
 * LireAuDecalageElf, which holds them within the size taken just after opening. A file of another
 * format, or without the note, gives nothing.
 */
#include "platform/systeme/NoteVersionElf.h"

#include <elf.h>

#include <bit>
#include <cstring>
#include <vector>

#include "platform/fichiers/Fichier.h"

namespace ql::platform {

namespace {

// Bounds on a hostile file: no program of ours has more sections, nor notes
// this large.
constexpr uint64_t kNombreMaxSectionsElf = 4096;
constexpr uint64_t kTailleMaxSectionNotes = 1024 * 1024;

constexpr size_t kTailleNomNoteVersion = sizeof(kNomNoteVersionElf);  // with its final null

// The size is compared with what remains after the offset, since a sum of two values taken from
// the file could wrap. A short read counts as failure.
bool LireAuDecalageElf(TFichier& AFichier, uint64_t ADecalage, void* ATampon, uint64_t ATaille, uint64_t ATailleFichier) {
  if (ADecalage > ATailleFichier || ATaille > ATailleFichier - ADecalage) return false;
  AFichier.Deplacer(static_cast<int64_t>(ADecalage), TOrigineDeplacement::Debut);
  return AFichier.Lire(ATampon, static_cast<int64_t>(ATaille)) == static_cast<int64_t>(ATaille);
}

// Rounds up to a multiple: with 4, 17 gives 20 and 20 stays 20.
uint64_t AlignerNoteElf(uint64_t AValeur, uint64_t AAlignement) { return (AValeur + AAlignement - 1) / AAlignement * AAlignement; }

// The version note among the notes of one section.
std::optional<std::array<uint32_t, 4>> ChercherNoteVersion(const std::vector<uint8_t>& ANotes, uint64_t AAlignement) {
  uint64_t position = 0;
  // A note starts with three 32-bit words: name size, description size, type. The position never
  // passes the end, so this subtraction cannot wrap.
  while (ANotes.size() - position >= 12) {
    uint32_t entete[3];
    std::memcpy(entete, ANotes.data() + position, sizeof entete);
    const uint64_t debutNom = position + 12;
    // With a 5-byte name and a 16-byte description at position 0, alignment 4 puts the description
    // at 20 and the next note at 36; alignment 8 gives 24 and 40.
    const uint64_t debutDescription = AlignerNoteElf(debutNom + entete[0], AAlignement);
    const uint64_t fin = AlignerNoteElf(debutDescription + entete[1], AAlignement);
    // The description follows the name, so this one check bounds both before either is read.
    if (debutDescription + entete[1] > ANotes.size()) return std::nullopt;
    if (entete[0] == kTailleNomNoteVersion && entete[1] == 16 && entete[2] == kTypeNoteVersionElf &&
        std::memcmp(ANotes.data() + debutNom, kNomNoteVersionElf, kTailleNomNoteVersion) == 0) {
      std::array<uint32_t, 4> numeros;
      std::memcpy(numeros.data(), ANotes.data() + debutDescription, sizeof numeros);
      return numeros;
    }
    if (fin <= position || fin > ANotes.size()) return std::nullopt;
    position = fin;
  }
  return std::nullopt;
}

template <typename TEnTete, typename TSection>
std::optional<std::array<uint32_t, 4>> LireNoteVersionClasse(TFichier& AFichier, uint64_t ATailleFichier) {
  TEnTete entete;
  if (!LireAuDecalageElf(AFichier, 0, &entete, sizeof entete, ATailleFichier)) return std::nullopt;
  // The table is read straight into an array of TSection, so the entry size must match exactly;
  // the count is bounded before memory is taken for it.
  if (entete.e_shentsize != sizeof(TSection) || entete.e_shnum == 0 || entete.e_shnum > kNombreMaxSectionsElf) {
    return std::nullopt;
  }
  std::vector<TSection> sections(entete.e_shnum);
  if (!LireAuDecalageElf(AFichier, entete.e_shoff, sections.data(), sections.size() * sizeof(TSection), ATailleFichier)) {
    return std::nullopt;
  }
  for (const TSection& section : sections) {
    if (section.sh_type != SHT_NOTE || section.sh_size > kTailleMaxSectionNotes) continue;
    std::vector<uint8_t> notes(section.sh_size);
    // A section that runs past the end of the file is skipped, and later ones are still searched.
    if (!LireAuDecalageElf(AFichier, section.sh_offset, notes.data(), notes.size(), ATailleFichier)) continue;
    const uint64_t alignement = section.sh_addralign == 8 ? 8 : 4;
    if (auto numeros = ChercherNoteVersion(notes, alignement)) return numeros;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::array<uint32_t, 4>> LireNoteVersionElf(const std::string& AChemin) {
  // The numbers are read in the host's order: our programs are built for it.
  if constexpr (std::endian::native != std::endian::little) return std::nullopt;
  TFichier fichier(AChemin, TAccesFichier::Lecture, TCreationFichier::OuvrirExistant, TPartageFichier::Aucun);
  const uint64_t taille = static_cast<uint64_t>(fichier.Taille());
  unsigned char identification[EI_NIDENT];
  if (!LireAuDecalageElf(fichier, 0, identification, sizeof identification, taille)) return std::nullopt;
  // The headers are copied into structures without swapping bytes, so only little-endian files go
  // further.
  if (std::memcmp(identification, ELFMAG, SELFMAG) != 0 || identification[EI_DATA] != ELFDATA2LSB) return std::nullopt;
  if (identification[EI_CLASS] == ELFCLASS64) return LireNoteVersionClasse<Elf64_Ehdr, Elf64_Shdr>(fichier, taille);
  if (identification[EI_CLASS] == ELFCLASS32) return LireNoteVersionClasse<Elf32_Ehdr, Elf32_Shdr>(fichier, taille);
  return std::nullopt;
}

}  // namespace ql::platform
