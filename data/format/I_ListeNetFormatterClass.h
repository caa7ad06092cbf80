// The registry of a base's formatter classes: a base does not name its
// formatter class itself; its registry names the class that writes, picks
// among the classes it reads the one that recognises a file by its first
// word, and checks a file's header before the base opens it. It hands its
// secret source (from which secret managers are built) to every formatter it
// creates and to the database object.
#pragma once

#include <cstdint>

#include "framework/application/Type_Version.h"
#include "framework/objets/Interface.h"

namespace ql {

class TClasseNetFormatter;
struct IFichierNetBase;
struct IFormatter;
struct IGestionSecretChiffrementSymetrique;

// Codes of a header check: the header was read and is usable; no class
// recognises the file, its header could not be read or holds no usable
// version; the file could not be opened; it does not exist; a support base's
// access date limit has passed.
inline constexpr int32_t kEnteteNetBaseValide = 1;
inline constexpr int32_t kEnteteNetBaseInvalide = -1;
inline constexpr int32_t kEnteteNetBaseNonOuvert = -2;
inline constexpr int32_t kEnteteNetBaseAbsent = -3;
inline constexpr int32_t kEnteteNetBaseSAVPerimee = -5;

// What a header check gives out besides its code.
struct TypeResultatVerificationEntete {
  const TClasseNetFormatter* Classe = nullptr;
  TypeVersion VersionDonnees;
  uint8_t CodeProduit = 0;
  IPtr<IGestionSecretChiffrementSymetrique> GestionSecret;
};

// In slot order.
struct IListeNetFormatterClass : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{51C957BB-B71C-467C-AD74-F9E39E3C67A0}");

  // 1: the class that writes.
  virtual const TClasseNetFormatter* GetClasseEcrivain() = 0;
  // 2: the reader class of the file object's open file and extension; none
  // when the file is closed.
  virtual const TClasseNetFormatter* GetClasseLecteurFichier(IFichierNetBase& AFichier) = 0;
  // 3: the first reader class that accepts the first word of AFormateur's
  // stream (0 for a stream of fewer than 2 bytes); none when none does. The
  // position is restored.
  virtual const TClasseNetFormatter* GetClasseLecteurFormatter(IFormatter& AFormateur, StringView AExtension) = 0;
  // 4: checks the header of the file ANomFichier; never raises.
  virtual int32_t VerifierEnteteFichier(uint8_t AGenreEntete, StringView ANomFichier,
                                        TypeResultatVerificationEntete& AResultat) = 0;
  // 5: checks the header on AFormateur; never raises, and leaves its
  // position as it was.
  virtual int32_t VerifierEnteteFormatter(uint8_t AGenreEntete, IFormatter& AFormateur, StringView AExtension,
                                          TypeResultatVerificationEntete& AResultat) = 0;
  // 6: the secret source.
  virtual IPtr<IInterface> GetSourceSecret() = 0;
};

}  // namespace ql
