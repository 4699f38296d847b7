<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Bienvenue dans le TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>L&apos;adresse du serveur d&apos;authentification est refusée : le mot de passe n&apos;est envoyé qu&apos;en https ou à cet ordinateur.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Identifiant ou mot de passe incorrect, veuillez réessayer...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Veuillez vous identifier</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d&apos;utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
