// The controller's own file-system worker: what the console's remote file
// access does on the controller's machine.
//
// Information, memorised shares, folder creation and renaming, and share
// editing answer at once, in the caller's thread. Path tests, listings,
// reading and writing a file run on a thread of their own
// (TServiceSystemeFichiers) and answer from the main thread, at the main
// loop's idle processing.
//
// The console's texts are hostile, even an administrator's: a path must be
// absolute and is normalised by its names ("." and ".." removed) before use,
// a path or name holding a null character is refused, the new names of
// CreerDossier and RenommerDossier are single names (no '/', not "." nor
// ".."), and a share's text reaches the settings document's XPath only as a
// variable. Reading takes regular files only, up to the size set in the
// settings (TAILLEMAXLECTURE of "SYSTEMEFICHIERSADISTANCE", in bytes;
// kTailleMaxLectureFichierDistantDefaut when absent, at most
// kTailleMaxLectureFichierDistantPlafond); a listing takes at most
// kNombreMaxFiltresListe filters; writing replaces a file through
// a temporary file beside it, flushed, then renamed over it.
//
// Every path stays within the allowed roots: the controller's data root,
// each memorised share that is an absolute local path, and the roots an
// administrator adds in the settings (RACINE elements under
// "SYSTEMEFICHIERSADISTANCE/RACINES", absolute paths, at most
// kNombreMaxRacinesAutorisees of all kinds), read at each request. A path
// belongs to the longest root that is it or lies above it, name by name
// ("/data2" is not below "/data"), the root as written or its real path.
// Every operation then opens that root and walks the rest of the path from
// its descriptor, one name at a time, without following links, and acts
// through the descriptor of the folder it reached
// (platform::TDossierSousRacine): a symbolic link anywhere below the root,
// even one that stays inside it, is refused, and a folder swapped for a link
// while a request runs cannot lead it elsewhere. Outside, a request answers
// SignalerEchec "Chemin non autorisé : %s", and a path test answers not
// accessible. The local drives are still told, but browsing them is held to
// the roots; a root that does not exist holds nothing yet.
//
// On this system: the local drives are the mount points of local disk file
// systems; the user is the service account's login name, with an empty
// domain; a hidden entry is a name starting with "."; symbolic links and
// special files (FIFOs, sockets, devices) are never listed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/systemefichiers/I_CallbackWorkerServiceSystemeFichiersADistance.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_CheminIncorrect_S,
                  u"Le chemin « %s » n'est pas un chemin absolu correct.")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_NomIncorrect_S,
                  u"Le nom « %s » n'est pas un nom de dossier correct.")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_NomExistant_S, u"« %s » existe déjà.")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_PartageIncorrect,
                  u"Le chemin du partage est vide ou incorrect.")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_EcritureParametresRefusee,
                  u"Le fichier de paramètres a été modifié par un autre programme : "
                  u"le partage n'a pas été enregistré.")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_PasUnFichierOrdinaire_S,
                  u"« %s » n'est pas un fichier ordinaire.")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_FichierTropGrand_SDD,
                  u"Le fichier « %s » fait %d octets, au-delà des %d octets permis en lecture.")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_TropDeFiltres_D,
                  u"La liste compte trop de filtres (%d au plus).")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_HorsRacines_S, u"Chemin non autorisé : %s")
QL_RESOURCESTRING(CallbackWorkerServiceSystemeFichiersADistance_RS_ReponseNonRecue,
                  u"Le rappel ne reçoit pas la réponse de cette opération.")

// The settings of the worker in the controller's settings document.
inline constexpr char16_t kNoeudPartagesReseaux[] = u"PARTAGESRESEAUX";
inline constexpr char16_t kElementPartage[] = u"PARTAGE";
inline constexpr char16_t kXPathTailleMaxLectureFichierDistant[] = u"SYSTEMEFICHIERSADISTANCE/TAILLEMAXLECTURE";
// The roots an administrator adds, one absolute path a text.
inline constexpr char16_t kXPathRacinesFichiersDistants[] = u"SYSTEMEFICHIERSADISTANCE/RACINES/RACINE";
// The most allowed roots taken, of all kinds (the data root, shares, added
// roots, in that order); those past it are ignored. Each is resolved at
// each request.
inline constexpr size_t kNombreMaxRacinesAutorisees = 256;
// The largest file read when the setting is absent, and the most it may
// allow: a file travels whole in one call, whose values the transport
// bounds to 64 MiB.
inline constexpr int64_t kTailleMaxLectureFichierDistantDefaut = 16 * 1024 * 1024;
inline constexpr int64_t kTailleMaxLectureFichierDistantPlafond = 64 * 1024 * 1024;
// The most filters a listing takes: each entry is matched against each.
inline constexpr size_t kNombreMaxFiltresListe = 256;
// The longest share path memorised, in UTF-16 code units.
inline constexpr size_t kLongueurMaxPartage = 4096;

class TCallbackWorkerServiceSystemeFichiersADistance
    : public TImplemente<TObjetInterfacable, ICallbackWorkerServiceSystemeFichiersADistance> {
  QL_CLASSE(TCallbackWorkerServiceSystemeFichiersADistance, TObjetInterfacable)

 public:
  // APersistance: the controller's settings store, where the shares are
  // memorised and the added roots set; nil keeps none. ARacineDonnees: the
  // controller's data root, an allowed root; empty for none.
  TCallbackWorkerServiceSystemeFichiersADistance(IPtr<IPersistanceParametresApplicatif> APersistance,
                                                 String ARacineDonnees);

  void GetInfosServeur(const IPtr<ICallbackInfoServeur>& ACallback) override;
  void GetPartageMemorises(const IPtr<ICallbackPartageMemorises>& ACallback) override;
  void TestAccesChemin(const String& AChemin, bool ACheminEstUnFichier, bool AVerifierDroitEcrire,
                       const IPtr<ICallbackAccesChemin>& ACallback) override;
  void GetRepertoiresFils(const String& ARepertoirePere, bool AFichiersCaches,
                          const IPtr<ICallbackListeRepertoire>& ACallback) override;
  void GetRepertoiresEtFichiers(const String& ARepertoirePere, const std::vector<String>& AFiltres,
                                bool AFichiersCaches,
                                const IPtr<ICallbackListeRepertoiresEtFichiers>& ACallback) override;
  void CreerDossier(const String& ADossierPere, const String& ANouveauRepertoire,
                    const IPtr<ICallbackStatutOperation>& ACallback) override;
  void RenommerDossier(const String& ADossierPere, const String& AAncienNom, const String& ANouveauNom,
                       const IPtr<ICallbackStatutOperation>& ACallback) override;
  // Adds (APartage) or removes the share ANomPartage, then writes the
  // settings file, even when nothing changed.
  void EditerPartage(const String& ANomPartage, bool APartage,
                     const IPtr<ICallbackStatutOperation>& ACallback) override;
  // A missing file answers success with no bytes.
  void RecupererContenuFichier(const String& AChemin, const IPtr<ICallbackContenuFichier>& ACallback) override;
  // Creates the file's folder and its parents; a failure answers
  // SignalerEchec with an empty text.
  void EnregistrerContenuFichier(const String& AChemin, const std::vector<uint8_t>& AContenu,
                                 const IPtr<ICallbackStatutOperation>& ACallback) override;

 private:
  TDisqueOuPartageDynArray PartagesMemorises();
  int64_t TailleMaxLecture();
  // The allowed roots as they are written, normalised, not yet resolved.
  std::vector<String> RacinesAutorisees();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  String FRacineDonnees;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

IPtr<ICallbackWorkerServiceSystemeFichiersADistance> CreerWorkerSystemeFichiersADistance(
    IPtr<IPersistanceParametresApplicatif> APersistance, String ARacineDonnees);

// AChemin absolute, without a null character, with "." and ".." removed by
// their names and repeated '/' merged (a final '/' dropped but at the root);
// false when it is not such a path.
[[nodiscard]] bool NormaliserCheminDistant(StringView AChemin, String& ANormalise);
// Whether ANom is one name of a folder: not empty, not "." nor "..", without
// '/' or a null character.
[[nodiscard]] bool NomSimpleDistant(StringView ANom);
// The allowed root that holds ACheminNormalise (see NormaliserCheminDistant)
// in ARacine, and the names below it in AReste ("a/b", empty for the root
// itself): of ARacines (normalised too), the longest that is the path or lies
// above it, name by name, written as it is or as its real path
// (platform::CheminReelPrefixeExistant). False when none holds it.
[[nodiscard]] bool RacineDuCheminDistant(const String& ACheminNormalise, const std::vector<String>& ARacines,
                                         String& ARacine, String& AReste);

}  // namespace ql
