/*
 * Appends one HTML section per report to a file named after the local day, and ties that report to
 * the service and to the statistics-log registry. The security level sets the timer, whose tick
 * runs EcrireRapport; this calls AjouterRapport, which asks the limiter and the engine for their
 * HTML fragments and writes them after the earlier sections of the day. FichierRapport gives the
 * path both to the writer and to GetFichiersDuJour, so the export looks where the report was
 * written. The wrapper at the end registers the report when it is made and withdraws it when it is
 * destroyed.
 */
#include "comm/blacklistage/GestionLogBlackListage.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

#include "comm/blacklistage/BlackListageClientServeur.h"
#include "comm/blacklistage/BlackListageServeurTCP.h"
#include "comm/signalement/LimitationDemandeDePresence.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/systeme/QLDirectory.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/TraceSimple.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// Used for the file name and for the date in the heading. The quoted hyphens are literal text, so
// 5 March 2024 gives "2024-03-05".
constexpr char16_t kFormatDateRapport[] = u"yyyy'-'mm'-'dd";

// The top of a new day's file: the byte-order mark, then the head whose
// style sheet gives the classes of the tables below.
String EnTeteRapportConnexions(StringView ADate) {
  // StringVersUtf8 later turns the mark into the bytes EF BB BF, which belong only at the very
  // start of a file. The body element stays open because later reports are appended after it.
  return String(u"\uFEFF") +
         u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
         u"<style type=\"text/css\">\r\n"
         u".body, .titre, .titreborddroit, .contenu, .contenuborddroit, .contenubordgauche "
         u"{font-family: Verdana, Arial, Helvetica, sans-serif; font-size: 10px;}\r\n"
         u".titre {border-left: 1px solid black; border-top: 1px solid black; border-bottom: 1px solid black;}\r\n"
         u".titreborddroit {border-left: 1px solid black; border-top: 1px solid black; "
         u"border-right: 1px solid black; border-bottom: 1px solid black;}\r\n"
         u".contenu, .contenuborddroit, .contenubordgauche {border-bottom: 1px solid #999999;}\r\n"
         u".contenu {border-left: 1px solid grey;}\r\n"
         u".contenubordgauche {border-left: 1px solid black;}\r\n"
         u".contenuborddroit {border-left: 1px solid grey; border-right: 1px solid black;}\r\n"
         u"</style>\r\n"
         u"</head>\r\n"
         u"<BODY class=body>\r\n" +
         Format(GestionLogBlackListage_RS_SuiviConnexions_S, ADate) + u"\r\n";
}

TDateTime MaintenantLocal() { return HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false); }

}  // namespace

// The timer starts inactive, so its callback, which captures this, does not run before
// ParametrerMinuterie turns it on. An empty AMaintenant tests false and is replaced, since calling
// an empty std::function would throw.
TGestionLogBlackListage::TGestionLogBlackListage(TBlackListageClientServeur& ABlackListageClientServeur,
                                                 TLimitationDemandeDePresence& ALimitation,
                                                 String ARepertoireJournaux, String ASousRepertoire,
                                                 THorlogeDate AMaintenant)
    : TImplemente(true),
      FMinuterie(kIntervalleRapportMs, false, [this] { EcrireRapport(); }),
      FBlackListageClientServeur(ABlackListageClientServeur),
      FLimitation(ALimitation),
      FRepertoireJournaux(std::move(ARepertoireJournaux)),
      FSousRepertoire(std::move(ASousRepertoire)),
      FMaintenant(AMaintenant ? std::move(AMaintenant) : THorlogeDate(MaintenantLocal)) {}

// The interval is set before the timer is turned on, so that it starts with the period of its
// level. Going from level 4 to level 1 also puts the 30 minutes back, although the timer is then
// off.
void TGestionLogBlackListage::ParametrerMinuterie(int32_t ANiveauSecurite) {
  QL_VERIFIER_SEQUENCE(FSequence);
  switch (ANiveauSecurite) {
    case 1:
      FMinuterie.SetIntervalle(kIntervalleRapportMs);
      FMinuterie.SetActive(false);
      break;
    case 2:
    case 3:
      FMinuterie.SetIntervalle(kIntervalleRapportMs);
      FMinuterie.SetActive(true);
      break;
    case 4:
      FMinuterie.SetIntervalle(kIntervalleRapportNiveau4Ms);
      FMinuterie.SetActive(true);
      break;
    default:
      break;
  }
}

// For 5 March 2024 the last part is "2024-03-05.log", inside the report sub-folder of the journals
// folder. Nothing is created here.
String TGestionLogBlackListage::FichierRapport(TDateTime ADate) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return TPath::Combine({FRepertoireJournaux, FSousRepertoire, FormatDateTime(kFormatDateRapport, ADate) + u".log"});
}

std::vector<String> TGestionLogBlackListage::GetFichiersDuJour(int32_t ANbJours) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A TDateTime counts in days, so the subtraction goes back whole days: 0 gives today's file, 1
  // yesterday's. The path is returned without checking that the file exists.
  return {FichierRapport(FMaintenant() - ANbJours)};
}

void TGestionLogBlackListage::EcrireRapport() {
  QL_VERIFIER_SEQUENCE(FSequence);
  try {
    AjouterRapport();
  } catch (const std::bad_alloc&) {
    // std::bad_alloc derives from std::exception, so this clause has to come first; otherwise
    // running out of memory would be traced as an ordinary lost report.
    throw;
  } catch (const std::exception& e) {
    // A report that cannot be written is lost; the timer goes on.
    TracerDebug(u"TGestionLogBlackListage.EcrireRapport : %s", MessageException(e));
  }
}

void TGestionLogBlackListage::AjouterRapport() {
  // The clock is read once for the file name, the heading and the section's time. With several
  // readings, a report made around midnight could carry the time of one day in the file of
  // another.
  const TDateTime maintenant = FMaintenant();
  const String fichier = FichierRapport(maintenant);
  // The folder must exist before the stream is opened, as opening a file does not make its folder.
  TDirectory::CreateDirectory(TPath::DossierDe(fichier));
  // Others may read the report while it is written, not write it.
  const std::unique_ptr<TFileStream> flux = TFileStream::OuvrirEnAjout(fichier, fmShareDenyWrite);

  String texte;
  // The size is tested rather than the file's existence, so a file left empty by a report that
  // failed after opening it still gets its header from the next one.
  if (flux->GetSize() == 0) texte = EnTeteRapportConnexions(FormatDateTime(kFormatDateRapport, maintenant));
  const auto ligne = [&texte](StringView ALigne) { texte.append(ALigne).append(u"\r\n"); };
  // In this format nn stands for the minutes, mm being the month: five past two in the afternoon
  // gives "14:05:00".
  ligne(u"<br><hr align=\"left\" width=\"800px\">" + FormatDateTime(u"hh:nn:ss", maintenant) + u"<br>");
  ligne(FLimitation.ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence());
  ligne(u"<table><tr><td width=440px class=body valign=\"top\">" +
        ChargerChaineRessource(GestionLogBlackListage_RS_AdressesIpConnectees));
  ligne(FBlackListageClientServeur.ProduireChainePourAffichageHTMLBlackListIP() +
        u"</td><td class=body valign=\"top\">");
  ligne(ChargerChaineRessource(GestionLogBlackListage_RS_PostesConnectesIdentifies));
  ligne(u"</td></tr></table>");

  // The section is built whole in memory and written with one call, so a failure while the
  // fragments are produced leaves no partial section in the file.
  const std::string octets = StringVersUtf8(texte);
  flux->WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
}

namespace {

// The report as the service holds it: registered with the statistics-log
// registry from its creation to its destruction, which comes before the
// engine and the limiter it reads are freed.
class TRapportConnexionsInscrit final : public IRapportConnexionsServeurTCP {
 public:
  TRapportConnexionsInscrit(IPtr<TGestionLogBlackListage> ARapport, IPtr<IListeFournisseurLogStatistiques> ARegistre)
      : FRapport(std::move(ARapport)), FRegistre(std::move(ARegistre)) {
    // Registers through the member, because ARapport has already been moved from. A nil registry
    // leaves the report working on its timer alone.
    if (FRegistre) FRegistre->Ajouter(IPtr<IFournisseurLogStatistiques>(FRapport));
  }
  ~TRapportConnexionsInscrit() override {
    if (FRegistre) FRegistre->Retirer(IPtr<IFournisseurLogStatistiques>(FRapport));
  }
  // A copy would withdraw the same report a second time from its own destructor.
  TRapportConnexionsInscrit(const TRapportConnexionsInscrit&) = delete;
  TRapportConnexionsInscrit& operator=(const TRapportConnexionsInscrit&) = delete;

  void DefinirMinuterie(int32_t ANiveauSecurite) override { FRapport->ParametrerMinuterie(ANiveauSecurite); }

 private:
  // Both are const so that the destructor withdraws the very report the constructor registered,
  // from the same registry.
  const IPtr<TGestionLogBlackListage> FRapport;
  const IPtr<IListeFournisseurLogStatistiques> FRegistre;
};

}  // namespace

TCreateurRapportConnexionsServeurTCP CreateurRapportConnexionsServeurTCP(
    IPtr<IListeFournisseurLogStatistiques> ARegistre, TGestionLogBlackListage::THorlogeDate AMaintenant) {
  // The returned function can be called more than once, so the captured registry and clock are
  // copied into each report, not moved. The service's engine, limiter and folders are read only
  // when the function is called.
  return [ARegistre = std::move(ARegistre), AMaintenant = std::move(AMaintenant)](TBlackListageServeurTCP& AService) {
    return std::make_unique<TRapportConnexionsInscrit>(
        Creer<TGestionLogBlackListage>(AService.Moteur(), AService.LimitationDemandeDePresence(),
                                       AService.RepertoireJournaux(), AService.SousRepertoireRapport(), AMaintenant),
        ARegistre);
  };
}

}  // namespace ql
