/*
 * Builds the default security policies as plain records and hands them to the policy service.
 * Nothing is stored until CreerPolitiqueSecuriteDepuis passes a record's settings on to the
 * service.
 */
#include "controller/servicesuti/securite/PolitiquesSecuriteParDefaut.h"

#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"

namespace ql {

TypePolitiqueSecurite PolitiqueSecuriteParDefaut(TypeGenreIndividuAuthentifiable AGenre) {
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = AGenre;
  politique.TailleMinMotDePasse = kTailleMinMotDePasseParDefaut;
  politique.OptionsGenerationMotDePasse = kOptionsGenerationMotDePasseParDefaut;
  politique.AutoriserReInitialisationMotDePasse = kAutoriserReInitialisationMotDePasseParDefaut;
  politique.DureeMaximumMotDePasse = kDureeMaximumMotDePasseParDefaut;
  // The one setting besides the kind itself that depends on AGenre: GIAU_Eleve gets
  // PCMPP_SignalerSeulement, GIAU_Administratif gets PCMPP_Aucune.
  politique.PolitiqueChangementMotDePassePerime = PolitiqueChangementMotDePassePerimeParDefaut(AGenre);
  politique.ActiverEnvoiCodePINParSMS = kActiverEnvoiCodePINParSMSParDefaut;
  politique.AutoriseChoixStrategieDoubleAuth = kAutoriseChoixStrategieDoubleAuthParDefaut;
  politique.ModesDoubleAuthentification = kModesDoubleAuthentificationParDefaut;
  politique.AutoriserReInitialisationCodePIN = kAutoriserReInitialisationCodePINParDefaut;
  return politique;
}

std::vector<TypePolitiqueSecurite> PolitiquesSecuriteParDefaut() {
  std::vector<TypePolitiqueSecurite> politiques;
  politiques.reserve(kGenresPolitiquesSecuriteParDefaut.size());
  // Following the constant array keeps its order, so the result starts with GIAU_Administratif and
  // ends with GIAU_MaitreDeStage.
  for (const TypeGenreIndividuAuthentifiable genre : kGenresPolitiquesSecuriteParDefaut)
    politiques.push_back(PolitiqueSecuriteParDefaut(genre));
  return politiques;
}

void CreerPolitiqueSecuriteDepuis(IServicePolitiqueSecurite& AService, const TypePolitiqueSecurite& APolitique) {
  // The arguments follow the service's order, not the record's: ActiverEnvoiCodePINParSMS comes
  // last. Several are plain bool or int32_t, so two of them swapped would still compile and store
  // the wrong settings.
  AService.CreerPolitiqueSecurite(APolitique.GenreIndividuAuthentifiable, APolitique.TailleMinMotDePasse,
                                  APolitique.OptionsGenerationMotDePasse,
                                  APolitique.AutoriserReInitialisationMotDePasse, APolitique.DureeMaximumMotDePasse,
                                  APolitique.PolitiqueChangementMotDePassePerime,
                                  APolitique.AutoriseChoixStrategieDoubleAuth, APolitique.ModesDoubleAuthentification,
                                  APolitique.AutoriserReInitialisationCodePIN, APolitique.ActiverEnvoiCodePINParSMS);
}

}  // namespace ql
