// Mapping a NetBase file without loading it: the formatter operations that
// record where each element of a file lies (its skeleton) and copy a chosen
// subset of those elements byte for byte, and the raw-data cutter a caller
// may give to describe the inside of each element.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/SetOfOctet.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

class TCustomNetDonnee;
class TCommandeModification;
class TConstructeurSquelette;
class TSqueletteNetFichier;
struct IFormatter;

enum TypeGenreElementSquelette : uint8_t {
  GES_EnteteNetFichier,
  GES_EnteteNetBase,
  GES_ParametresBase,
  GES_NetDonnee,
  GES_Commandes,
};
// An empty set stands for every kind.
using TypeGenresElementSquelette = TSetOfOctet<TypeGenreElementSquelette>;

enum TypeModeDecoupage : uint8_t {
  MD_Statique,
  // The cutter wants the infos it described handed back to it.
  MD_FonctionInfosClient,
};

using TypeEmpreinte = std::array<uint8_t, 16>;

// One raw part of an element as a cutter sees it.
struct TypeInfosDonneesBrute {
  int32_t Ordre = 0;
  int64_t Debut = 0;
  int64_t Taille = 0;
  uint32_t IdentDebut = 0;
  uint32_t IdentFin = 0;
  TypeEmpreinte Empreinte{};
};

// Describes the inside of a file's elements; supplied by the caller of a
// skeleton build (no cutter exists in the system itself).
struct IDecoupeurDonneesBrutes : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8E2B4C71-3A5D-4F96-B0C8-27D1E6A94F35}");

  virtual TypeModeDecoupage GetModeDecoupage(TypeGenreElementSquelette AGenre, const String& ANom) = 0;
  virtual int32_t GetTailleEmpreinte() = 0;
  // The raw parts of the element ANom of kind AGenre that starts at ADebut
  // in the file and holds AOctets.
  virtual void GetInfosDonneesBrutes(std::vector<TypeInfosDonneesBrute>& AInfos, TypeGenreElementSquelette AGenre,
                                     const String& ANom, int64_t ADebut, const std::vector<uint8_t>& AOctets) = 0;
  // Called for MD_FonctionInfosClient only, with the infos just described.
  virtual void RendreInfosDonneesBrutes(TypeGenreElementSquelette AGenre, const String& ANom,
                                        const std::vector<TypeInfosDonneesBrute>& AInfos) = 0;
};

// The operations of a NetBase formatter over a single file.
struct INetFormatterMonoFichier : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C47A19E2-6B0D-4E53-9A18-F5D2B3C86E04}");

  // 1: the header read; with a builder, the header goes to the builder
  // instead of the database object and the parameter block is recorded
  // instead of read. AEnteteSeul stops before the parameter block.
  [[nodiscard]] virtual IPtr<IResultat> LireEnteteSquelette(uint8_t AGenreEntete, TConstructeurSquelette* AConstructeur,
                                                            bool AEnteteSeul) = 0;
  // 2: one data block after its tag; with a builder, the block is recorded
  // and its payload skipped (AItem is then none).
  [[nodiscard]]
  virtual IPtr<IResultat> LireBlocDonneesSquelette(TCustomNetDonnee*& AItem, TConstructeurSquelette* AConstructeur) = 0;
  // 3: one command block after its tag; with a builder, recorded and skipped.
  [[nodiscard]] virtual IPtr<IResultat> LireBlocCommandeSquelette(IPtr<TCommandeModification>& ACommande,
                                                                  TConstructeurSquelette* AConstructeur) = 0;
  // 4: the skeleton of the whole stream; the stream position is kept.
  virtual std::unique_ptr<TSqueletteNetFichier> ConstruireSquelette(IDecoupeurDonneesBrutes* ADecoupeur) = 0;
  // 5: copies the elements of ASquelette (this formatter's stream) whose kind
  // is in AGenres, but the data items named in AExclus, to ADestination,
  // preceded by the headers when AGenres asks for them.
  virtual void CopierElements(const TSqueletteNetFichier& ASquelette, IFormatter& ADestination,
                              const std::vector<String>& AExclus, TypeGenresElementSquelette AGenres) = 0;
};

}  // namespace ql
