// The skeleton of a NetBase file: for each element of the file (the
// parameter block, each data block, the journal as one element), its kind,
// its name, where it starts and how many bytes it spans, with the header
// values as read. Built by a formatter walking the file's blocks without
// loading them (TConstructeurSquelette receives what it finds); used to copy
// a chosen subset of a file's elements into another file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/format/I_NetFormatterMonoFichier.h"
#include "data/format/NetDatabaseFormatter.h"

namespace ql {

class TStream;

// The first fields of a file, as read.
struct TypeEnteteNetFichier {
  uint16_t Signature = 0;
  uint8_t VersionFichier = 0;
  uint8_t SousVersionFichier = 0;
};

class TElementSquelette {
 public:
  // With a cutter and a stream, the element's bytes are read from AFlux (its
  // position restored) and described by the cutter.
  TElementSquelette(String ANom, TypeGenreElementSquelette AGenre, int64_t ADebut, int64_t ATaille,
                    IPtr<IDecoupeurDonneesBrutes> ADecoupeur, TStream* AFlux);

  const String& GetNom() const { return FNom; }
  TypeGenreElementSquelette GetGenre() const { return FGenre; }
  int64_t GetDebut() const { return FDebut; }
  int64_t GetTaille() const { return FTaille; }
  void SetTaille(int64_t ATaille) { FTaille = ATaille; }
  const std::vector<TypeInfosDonneesBrute>& GetInfosDonneesBrute() const { return FInfosDonneesBrute; }
  TypeModeDecoupage GetModeDecoupage() const { return FModeDecoupage; }

 private:
  void Decouper(TStream& AFlux);

  int64_t FDebut;
  int64_t FTaille;
  String FNom;
  TypeGenreElementSquelette FGenre;
  std::vector<TypeInfosDonneesBrute> FInfosDonneesBrute;
  TypeModeDecoupage FModeDecoupage = MD_Statique;
  IPtr<IDecoupeurDonneesBrutes> FDecoupeurDonneesBrutes;
};

class TSqueletteNetFichier {
 public:
  // The number of elements whose kind is in AGenres (an empty set: all).
  int32_t GetNombreElements(TypeGenresElementSquelette AGenres = {}) const;
  void AjouterElement(std::unique_ptr<TElementSquelette> AElement);
  // 0-based; out of range raises ERangeError.
  TElementSquelette& GetElement(int32_t AIndice) const;

  const TypeEnteteNetFichier& GetEnteteNetFichier() const { return FEnteteNetFichier; }
  bool GetGestionEnteteNetBase() const { return FGestionEnteteNetBase; }
  uint8_t GetProduitEcrivain() const { return FProduitEcrivain; }
  uint8_t GetTypeLogicielEcrivain() const { return FTypeLogicielEcrivain; }
  uint8_t GetPaysDistribution() const { return FPaysDistribution; }
  const TypeVersion& GetVersionBase() const { return FVersionBase; }
  const TypeEnteteNetBase& GetEnteteNetBase() const { return FEnteteNetBase; }
  const IPtr<IGestionSecretChiffrementSymetrique>& GetGestionSecretChiffrement() const {
    return FGestionSecretChiffrement;
  }
  int32_t GetTailleEmpreinte() const { return FTailleEmpreinte; }

 private:
  friend class TConstructeurSquelette;

  TypeEnteteNetFichier FEnteteNetFichier;
  bool FGestionEnteteNetBase = false;
  uint8_t FProduitEcrivain = 0;
  uint8_t FTypeLogicielEcrivain = 0;
  uint8_t FPaysDistribution = 0;
  TypeVersion FVersionBase;
  TypeEnteteNetBase FEnteteNetBase;
  IPtr<IGestionSecretChiffrementSymetrique> FGestionSecretChiffrement;
  std::vector<std::unique_ptr<TElementSquelette>> FElementsSquelette;
  int32_t FTailleEmpreinte = 0;
};

// Receives what a formatter finds while it walks a file for a skeleton.
class TConstructeurSquelette {
 public:
  TConstructeurSquelette(TSqueletteNetFichier& ASquelette, IPtr<IDecoupeurDonneesBrutes> ADecoupeur);

  void GererEnteteFichier(const TypeEnteteNetFichier& AEnteteFichier, bool AGestionEnteteNetBase,
                          const TypeEnteteNetBase& AEnteteNetBase,
                          const IPtr<IGestionSecretChiffrementSymetrique>& AGestionSecret, uint8_t AProduitEcrivain,
                          uint8_t ATypeLogicielEcrivain, uint8_t APaysDistribution, const TypeVersion& AVersion);
  // "PARAMETRES" from the tag at ADebut over tag, size and payload; the
  // stream is left past the payload.
  void GererParametresBase(IFormatter& AFormateur, int64_t ADebut, int64_t ATailleEntete, int64_t ATailleDonnees);
  // A data block from the last tag position to the end of its payload, which
  // starts at APositionApresTaille; the stream is left past the payload.
  void GererNetDonnee(IFormatter& AFormateur, const String& ANom, int64_t APositionApresTaille,
                      int64_t ATailleEntete, int64_t ATailleDonnees);
  // A command block: the first opens "COMMANDES" at the last tag position,
  // the next ones extend it; the stream is left past the payload.
  void GererCommande(IFormatter& AFormateur, int64_t APositionApresMarque, int64_t ATailleEntete,
                     int64_t ATailleDonnees);

  // Where the next block's tag begins.
  void SetPositionSignature(int64_t APosition) { FPositionSignature = APosition; }

 private:
  TSqueletteNetFichier& FSquelette;
  IPtr<IDecoupeurDonneesBrutes> FDecoupeurDonneesBrutes;
  int64_t FPositionSignature = 0;
  TElementSquelette* FElementCommandes = nullptr;
};

// Operations 4 and 5 of a database formatter over its own stream.
std::unique_ptr<TSqueletteNetFichier> ConstruireSqueletteNetFichier(TNetDatabaseFormatter& AFormateur,
                                                                    IDecoupeurDonneesBrutes* ADecoupeur);
void CopierElementsSqueletteNetFichier(TNetDatabaseFormatter& ASource, const TSqueletteNetFichier& ASquelette,
                                       IFormatter& ADestination, const std::vector<String>& AExclus,
                                       TypeGenresElementSquelette AGenres);

}  // namespace ql
