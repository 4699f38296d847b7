<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>TvsQCWBLoginWidget</name>
    <message>
        <source>Welcome to the TaLVeSSa Content Workbench</source>
        <translation>Καλώς ήρθατε στο TaLVeSSa Content Workbench</translation>
    </message>
    <message>
        <source>The authentication server address is refused: the password is only sent over https or to this computer.</source>
        <translation>Η διεύθυνση του διακομιστή πιστοποίησης απορρίπτεται: ο κωδικός πρόσβασης αποστέλλεται μόνο μέσω https ή σε αυτόν τον υπολογιστή.</translation>
    </message>
    <message>
        <source>Wrong login or password, please retry...</source>
        <translation>Λάθος όνομα χρήστη ή κωδικός πρόσβασης, δοκιμάστε ξανά...</translation>
    </message>
    <message>
        <source>Please authenticate yourself</source>
        <translation>Παρακαλούμε πιστοποιήστε την ταυτότητά σας</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Όνομα χρήστη:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Κωδικός πρόσβασης:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Ακύρωση</translation>
    </message>
</context>
</TS>
