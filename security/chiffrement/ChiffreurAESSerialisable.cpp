#include "security/chiffrement/ChiffreurAESSerialisable.h"

#include <optional>
#include <utility>

#include "framework/serialisation/MetaInfo.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

namespace {

// The constructor of this static object declares the class's meta information during static
// initialisation, without any explicit call.
struct TInitialisationChiffreurAESSerialisable {
  TInitialisationChiffreurAESSerialisable() { QL_DECLARER_META_INFO_CLASSE(TChiffreurAESSerialisable); }
} const InitialisationChiffreurAESSerialisable;

}  // namespace

TChiffreurAESSerialisable::TChiffreurAESSerialisable(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TChiffreurAESSerialisable::TChiffreurAESSerialisable(const std::vector<uint8_t>& ACle,
                                                     const std::vector<uint8_t>& AIv)
    : TImplemente(true), FCleOffusquee(OffusquerOctets(ACle)), FIvOffusque(OffusquerOctets(AIv)) {
  FChiffreur = ChiffreurDesBlocs(FCleOffusquee, FIvOffusque);
}

IPtr<IChiffreur> TChiffreurAESSerialisable::ChiffreurDesBlocs(const std::vector<uint8_t>& ACleOffusquee,
                                                              const std::vector<uint8_t>& AIvOffusque) {
  // The clear copies are wiped whatever happens; the cipher keeps its own.
  std::vector<uint8_t> cle = DesoffusquerOctets(ACleOffusquee);
  // Declared outside the try so that the handler can wipe it too; it is still empty if reading the
  // IV block raises.
  std::vector<uint8_t> iv;
  try {
    iv = DesoffusquerOctets(AIvOffusque);
    std::optional<std::vector<uint8_t>> ivDonne;
    // An empty IV is passed as absent, not as an empty vector: the cipher refuses a given IV whose
    // size is not the block size, but accepts none at all.
    if (!iv.empty()) ivDonne = iv;
    IPtr<IChiffreur> chiffreur = CreerChiffreurAES(cle, std::move(ivDonne));
    EffacerOctets(cle);
    EffacerOctets(iv);
    return chiffreur;
  } catch (...) {
    EffacerOctets(cle);
    EffacerOctets(iv);
    throw;
  }
}

IChiffreur& TChiffreurAESSerialisable::Chiffreur() {
  // An object without key has empty blocks, so the build raises and FChiffreur stays null; the
  // next operation tries again.
  if (!FChiffreur) FChiffreur = ChiffreurDesBlocs(FCleOffusquee, FIvOffusque);
  return *FChiffreur;
}

// This class does not derive from TChiffreur, so it inherits none of the shared operations and has
// to forward each one itself.
std::vector<uint8_t> TChiffreurAESSerialisable::ChiffrerTampon(const void* ATampon, int32_t ALongueur) {
  return Chiffreur().ChiffrerTampon(ATampon, ALongueur);
}

std::vector<uint8_t> TChiffreurAESSerialisable::Chiffrer(const std::vector<uint8_t>& AClair) {
  return Chiffreur().Chiffrer(AClair);
}

// Even this question needs the working cipher, so it raises on an object that has no key yet.
bool TChiffreurAESSerialisable::PermetDechiffrement() { return Chiffreur().PermetDechiffrement(); }

bool TChiffreurAESSerialisable::EssayerDechiffrerTampon(const void* ATampon, int32_t ALongueur,
                                                        std::vector<uint8_t>& AClair) {
  return Chiffreur().EssayerDechiffrerTampon(ATampon, ALongueur, AClair);
}

bool TChiffreurAESSerialisable::EssayerDechiffrer(const std::vector<uint8_t>& AChiffre,
                                                  std::vector<uint8_t>& AClair) {
  return Chiffreur().EssayerDechiffrer(AChiffre, AClair);
}

std::vector<uint8_t> TChiffreurAESSerialisable::DechiffrerTampon(const void* ATampon, int32_t ALongueur) {
  return Chiffreur().DechiffrerTampon(ATampon, ALongueur);
}

std::vector<uint8_t> TChiffreurAESSerialisable::Dechiffrer(const std::vector<uint8_t>& AChiffre) {
  return Chiffreur().Dechiffrer(AChiffre);
}

bool TChiffreurAESSerialisable::EstChiffrementDe(const std::vector<uint8_t>& AClair,
                                                 const std::vector<uint8_t>& AChiffre) {
  return Chiffreur().EstChiffrementDe(AClair, AChiffre);
}

bool TChiffreurAESSerialisable::VerifierChiffrementDe(const std::vector<uint8_t>& AClair,
                                                      const std::vector<uint8_t>& AChiffre) {
  return Chiffreur().VerifierChiffrementDe(AClair, AChiffre);
}

// The blocks are written as they are held, without passing through clear bytes. The order, key
// then IV, must stay the one Deserialiser reads.
void TChiffreurAESSerialisable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  if (EstFormatTrace(AFormat)) return;
  EcrireSection(AFormateur, u"Cle", [&] { AFormateur.EcrireBytes(FCleOffusquee); });
  EcrireSection(AFormateur, u"IV", [&] { AFormateur.EcrireBytes(FIvOffusque); });
}

void TChiffreurAESSerialisable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // The trace form carries no blocks, so the current key, IV and cipher are kept.
  if (EstFormatTrace(AFormat)) return;
  AFormateur.LireDebutSection(u"Cle");
  std::vector<uint8_t> cle = AFormateur.LireBytes();
  AFormateur.LireFinSection();
  AFormateur.LireDebutSection(u"IV");
  std::vector<uint8_t> iv = AFormateur.LireBytes();
  AFormateur.LireFinSection();
  // The cipher is built from the local blocks before any member changes. If a block is damaged,
  // the raise comes here and the old key, IV and cipher stay together.
  IPtr<IChiffreur> chiffreur = ChiffreurDesBlocs(cle, iv);
  FCleOffusquee = std::move(cle);
  FIvOffusque = std::move(iv);
  FChiffreur = std::move(chiffreur);
}

}  // namespace ql
