<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<context>
    <name>CloseButton</name>
    <message>
        <source>Close Tab</source>
        <translation>Κλείσιμο καρτέλας</translation>
    </message>
</context>
<context>
    <name>QAbstractSpinBox</name>
    <message>
        <source>Step &amp;down</source>
        <translation>&amp;Μείωση</translation>
    </message>
    <message>
        <source>&amp;Step up</source>
        <translation>&amp;Αύξηση</translation>
    </message>
    <message>
        <source>&amp;Select All</source>
        <translation>&amp;Επιλογή όλων</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Διαγραφή</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Νέος φάκελος</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Άνοιγμα</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Μετονομασία</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Αποθήκευση</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Όλα τα αρχεία (*)</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Πίσω</translation>
    </message>
    <message>
        <source>Change to detail view mode</source>
        <translation>Αλλαγή σε προβολή λεπτομερειών</translation>
    </message>
    <message>
        <source>Change to list view mode</source>
        <translation>Αλλαγή σε προβολή λίστας</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Δημιουργία νέου φακέλου</translation>
    </message>
    <message>
        <source>Create a New Folder</source>
        <translation>Δημιουργία νέου φακέλου</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Προβολή λεπτομερειών</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Μονάδα δίσκου</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>Όνομα &amp;αρχείου:</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Αρχείο</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Αρχεία τύπου:</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Αρχεία</translation>
    </message>
    <message>
        <source>Folder</source>
        <comment>All other platforms</comment>
        <translation>Φάκελος</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Εμπρός</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Μετάβαση πίσω</translation>
    </message>
    <message>
        <source>Go forward</source>
        <translation>Μετάβαση εμπρός</translation>
    </message>
    <message>
        <source>Go to the parent directory</source>
        <translation>Μετάβαση στον γονικό φάκελο</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Προβολή λίστας</translation>
    </message>
    <message>
        <source>List of places and bookmarks</source>
        <translation>Λίστα θέσεων και σελιδοδεικτών</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Αναζήτηση σε:</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Άνοιγμα</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Γονικός φάκελος</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Αποθήκευση ως</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Εμφάνιση &amp;κρυφών αρχείων</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>Εμφάνιση </translation>
    </message>
    <message>
        <source>Sidebar</source>
        <translation>Πλευρική στήλη</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Αρχείο %1</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>Το %1 υπάρχει ήδη.
Θέλετε να το αντικαταστήσετε;</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Το αρχείο δεν βρέθηκε.
Ελέγξτε ότι δόθηκε το σωστό όνομα αρχείου.</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Ο φάκελος δεν βρέθηκε.
Ελέγξτε ότι δόθηκε το σωστό όνομα φακέλου.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Νέος φάκελος</translation>
    </message>
    <message>
        <source>Are you sure you want to delete &apos;%1&apos;?</source>
        <translation>Θέλετε σίγουρα να διαγράψετε το «%1»;</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is write protected.
Do you want to delete it anyway?</source>
        <translation>Το «%1» προστατεύεται από εγγραφή.
Θέλετε να το διαγράψετε παρ&apos; όλα αυτά;</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Δεν ήταν δυνατή η διαγραφή του φακέλου.</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Πρόσφατες θέσεις</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Computer</source>
        <translation>Υπολογιστής</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Ημερομηνία τροποποίησης</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Όνομα</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Μέγεθος</translation>
    </message>
    <message>
        <source>Type</source>
        <comment>All other platforms</comment>
        <translation>Τύπος</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Μη έγκυρο όνομα αρχείου</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 byte</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
</context>
<context>
    <name>QHttp</name>
    <message>
        <source>Connection refused</source>
        <translation>Η σύνδεση απορρίφθηκε</translation>
    </message>
    <message>
        <source>Connection closed</source>
        <translation>Η σύνδεση έκλεισε</translation>
    </message>
    <message>
        <source>Host %1 not found</source>
        <translation>Ο διακομιστής %1 δεν βρέθηκε</translation>
    </message>
</context>
<context>
    <name>QLineEdit</name>
    <message>
        <source>Cu&amp;t</source>
        <translation>Απο&amp;κοπή</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>Αντι&amp;γραφή</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Επανάληψη</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Αναίρεση</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Επικό&amp;λληση</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Διαγραφή</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Επιλογή όλων</translation>
    </message>
</context>
<context>
    <name>QNetworkReplyHttpImpl</name>
    <message>
        <source>Operation canceled</source>
        <translation>Η λειτουργία ακυρώθηκε</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Αποθήκευση</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Απόρριψη</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Κλείσιμο</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ναι</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>Ό&amp;χι</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Άνοιγμα</translation>
    </message>
</context>
<context>
    <name>QScrollBar</name>
    <message>
        <source>Scroll here</source>
        <translation>Κύλιση εδώ</translation>
    </message>
    <message>
        <source>Left edge</source>
        <translation>Αριστερό άκρο</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Επάνω άκρο</translation>
    </message>
    <message>
        <source>Right edge</source>
        <translation>Δεξί άκρο</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Κάτω άκρο</translation>
    </message>
    <message>
        <source>Page left</source>
        <translation>Μία σελίδα αριστερά</translation>
    </message>
    <message>
        <source>Page up</source>
        <translation>Μία σελίδα επάνω</translation>
    </message>
    <message>
        <source>Page right</source>
        <translation>Μία σελίδα δεξιά</translation>
    </message>
    <message>
        <source>Page down</source>
        <translation>Μία σελίδα κάτω</translation>
    </message>
    <message>
        <source>Scroll left</source>
        <translation>Κύλιση αριστερά</translation>
    </message>
    <message>
        <source>Scroll up</source>
        <translation>Κύλιση επάνω</translation>
    </message>
    <message>
        <source>Scroll right</source>
        <translation>Κύλιση δεξιά</translation>
    </message>
    <message>
        <source>Scroll down</source>
        <translation>Κύλιση κάτω</translation>
    </message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message>
        <source>Cu&amp;t</source>
        <translation>Απο&amp;κοπή</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>Αντι&amp;γραφή</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Επανάληψη</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Αναίρεση</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>Επικό&amp;λληση</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Διαγραφή</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Επιλογή όλων</translation>
    </message>
    <message>
        <source>Copy &amp;Link Location</source>
        <translation>Αντιγραφή θέσης &amp;συνδέσμου</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQCheckableItem</name>
    <message>
        <source>Remove this value</source>
        <translation>Αφαίρεση αυτής της τιμής</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQContentEditorWidgetInterface</name>
    <message>
        <source>Save %1</source>
        <translation>Αποθήκευση: %1</translation>
    </message>
    <message>
        <source>Do you want to save the %1 %2?</source>
        <translation>Θέλετε να αποθηκεύσετε το «%2» (%1);</translation>
    </message>
    <message>
        <source>SUCCESS: %1 has been successfully saved on server</source>
        <translation>ΕΠΙΤΥΧΙΑ: %1 αποθηκεύτηκε με επιτυχία στον διακομιστή</translation>
    </message>
    <message>
        <source>FAILURE: %1 has not been saved on server</source>
        <translation>ΑΠΟΤΥΧΙΑ: %1 δεν αποθηκεύτηκε στον διακομιστή</translation>
    </message>
    <message>
        <source>No changes to save in %1</source>
        <translation>Δεν υπάρχουν αλλαγές προς αποθήκευση στο «%1»</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Αποθήκευση αρχείου</translation>
    </message>
    <message>
        <source>FAILURE: %1 has not been saved to %2 (%3)</source>
        <translation>ΑΠΟΤΥΧΙΑ: το %1 δεν αποθηκεύτηκε στο %2 (%3)</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>το αρχείο δεν μπορεί να διαβαστεί</translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation>το αρχείο δεν μπορεί να γραφτεί</translation>
    </message>
    <message>
        <source>the file is not valid JSON</source>
        <translation>το αρχείο δεν είναι έγκυρο JSON</translation>
    </message>
    <message>
        <source>there is nothing to save</source>
        <translation>δεν υπάρχει τίποτα για αποθήκευση</translation>
    </message>
    <message>
        <source>the file holds no JSON object</source>
        <translation>το αρχείο δεν περιέχει αντικείμενο JSON</translation>
    </message>
    <message>
        <source>the file holds no element of this kind</source>
        <translation>το αρχείο δεν περιέχει στοιχείο αυτού του είδους</translation>
    </message>
    <message>
        <source>code %1</source>
        <translation>κωδικός %1</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Άνοιγμα</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQDataElementListItemWidget</name>
    <message>
        <source>(no name)</source>
        <translation>(χωρίς όνομα)</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsQMetadataWidget</name>
    <message>
        <source>Metadata settings</source>
        <translation>Ρυθμίσεις μεταδεδομένων</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Όνομα</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Εισαγάγετε όνομα</translation>
    </message>
    <message>
        <source>Add a value</source>
        <translation>Προσθήκη τιμής</translation>
    </message>
</context>
<context>
    <name>TvsMetadataDefinition</name>
    <message>
        <source>Language</source>
        <translation>Γλώσσα</translation>
    </message>
    <message>
        <source>Educational Level</source>
        <translation>Εκπαιδευτικό επίπεδο</translation>
    </message>
    <message>
        <source>Type of Content</source>
        <translation>Είδος περιεχομένου</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Γαλλικά</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Αγγλικά</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Ισπανικά</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Ελληνικά</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Ιταλικά</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Βασικό</translation>
    </message>
    <message>
        <source>Elementary</source>
        <translation>Στοιχειώδες</translation>
    </message>
    <message>
        <source>Mid-level</source>
        <translation>Μέσο</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Προχωρημένο</translation>
    </message>
    <message>
        <source>Math</source>
        <translation>Μαθηματικά</translation>
    </message>
</context>
<context>
    <name>TvsQCheckableItem</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Κείμενο</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
</context>
<context>
    <name>TvsQDataElementListItemWidget</name>
    <message>
        <source>PushButton</source>
        <translation>Κουμπί</translation>
    </message>
    <message>
        <source>TODO</source>
        <translation>Εκκρεμεί</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataEditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Εντάξει</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Άκυρο</translation>
    </message>
</context>
<context>
    <name>TvsQMetadataWidget</name>
    <message>
        <source>Form</source>
        <translation>Φόρμα</translation>
    </message>
</context>
<context>
    <name>TvsQNotifyDialog</name>
    <message>
        <source>Close</source>
        <translation>Κλείσιμο</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
</context>
<context>
    <name>TvsQTextEditDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Διάλογος</translation>
    </message>
</context>
<context>
    <name>Talvessa::TvsOntology</name>
    <message>
        <source>Displaying_action</source>
        <translation>Ενέργεια προβολής</translation>
    </message>
    <message>
        <source>Movement</source>
        <translation>Κίνηση</translation>
    </message>
    <message>
        <source>Self_motion</source>
        <translation>Αυτοκίνηση</translation>
    </message>
    <message>
        <source>Component_positioning</source>
        <translation>Θέση εξαρτήματος</translation>
    </message>
    <message>
        <source>Self_positioning</source>
        <translation>Αυτοτοποθέτηση</translation>
    </message>
    <message>
        <source>Vibration</source>
        <translation>Δόνηση</translation>
    </message>
    <message>
        <source>Transitive_movement</source>
        <translation>Μεταβατική κίνηση</translation>
    </message>
    <message>
        <source>Playback_action</source>
        <translation>Ενέργεια αναπαραγωγής</translation>
    </message>
    <message>
        <source>Playing_action</source>
        <translation>Ενέργεια παιχνιδιού</translation>
    </message>
    <message>
        <source>Standard_learner</source>
        <translation>Τυπικός μαθητής</translation>
    </message>
    <message>
        <source>With_learning_disabilities</source>
        <translation>Με μαθησιακές δυσκολίες</translation>
    </message>
    <message>
        <source>With_physical_disabilities</source>
        <translation>Με σωματική αναπηρία</translation>
    </message>
    <message>
        <source>Tactile_impairment</source>
        <translation>Απτική αναπηρία</translation>
    </message>
    <message>
        <source>Mobility_impairment</source>
        <translation>Κινητική αναπηρία</translation>
    </message>
    <message>
        <source>Writing_impairment</source>
        <translation>Διαταραχή γραφής</translation>
    </message>
    <message>
        <source>Speech_impairment</source>
        <translation>Διαταραχή ομιλίας</translation>
    </message>
    <message>
        <source>Visual_impairment</source>
        <translation>Οπτική αναπηρία</translation>
    </message>
    <message>
        <source>Reading_impairment</source>
        <translation>Διαταραχή ανάγνωσης</translation>
    </message>
    <message>
        <source>Hearing_impairment</source>
        <translation>Ακουστική αναπηρία</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Χώρος</translation>
    </message>
    <message>
        <source>Auditorium</source>
        <translation>Αμφιθέατρο</translation>
    </message>
    <message>
        <source>Classroom</source>
        <translation>Τάξη</translation>
    </message>
    <message>
        <source>Lab</source>
        <translation>Εργαστήριο</translation>
    </message>
    <message>
        <source>Learners_room</source>
        <translation>Δωμάτιο μαθητή</translation>
    </message>
    <message>
        <source>Living_room</source>
        <translation>Σαλόνι</translation>
    </message>
    <message>
        <source>Establishment</source>
        <translation>Εγκατάσταση</translation>
    </message>
    <message>
        <source>Workplace</source>
        <translation>Χώρος εργασίας</translation>
    </message>
    <message>
        <source>Open_air_establishment</source>
        <translation>Υπαίθρια εγκατάσταση</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Σπίτι</translation>
    </message>
    <message>
        <source>School</source>
        <translation>Σχολείο</translation>
    </message>
    <message>
        <source>Activity_agent</source>
        <translation>Πράκτορας δραστηριότητας</translation>
    </message>
    <message>
        <source>Fixed_activity_agent</source>
        <translation>Σταθερός πράκτορας δραστηριότητας</translation>
    </message>
    <message>
        <source>Fixed_robot</source>
        <translation>Σταθερό ρομπότ</translation>
    </message>
    <message>
        <source>Moveable_activity_agent</source>
        <translation>Κινητός πράκτορας δραστηριότητας</translation>
    </message>
    <message>
        <source>Moving_robot</source>
        <translation>Κινούμενο ρομπότ</translation>
    </message>
    <message>
        <source>Audio_agent</source>
        <translation>Πράκτορας ήχου</translation>
    </message>
    <message>
        <source>Audio_player</source>
        <translation>Συσκευή αναπαραγωγής ήχου</translation>
    </message>
    <message>
        <source>Audiovisual_agent</source>
        <translation>Οπτικοακουστικός πράκτορας</translation>
    </message>
    <message>
        <source>Interactive_audiovisual_agent</source>
        <translation>Διαδραστικός οπτικοακουστικός πράκτορας</translation>
    </message>
    <message>
        <source>Desktop-Laptop</source>
        <translation>Επιτραπέζιος ή φορητός υπολογιστής</translation>
    </message>
    <message>
        <source>Interactive_white_board</source>
        <translation>Διαδραστικός πίνακας</translation>
    </message>
    <message>
        <source>Mobile_agent</source>
        <translation>Φορητός πράκτορας</translation>
    </message>
    <message>
        <source>Smartphone</source>
        <translation>Έξυπνο κινητό</translation>
    </message>
    <message>
        <source>Tablet</source>
        <translation>Ταμπλέτα</translation>
    </message>
    <message>
        <source>Smart_TV</source>
        <translation>Έξυπνη τηλεόραση</translation>
    </message>
    <message>
        <source>Passive_audiovisual_agent</source>
        <translation>Παθητικός οπτικοακουστικός πράκτορας</translation>
    </message>
    <message>
        <source>Conventional_tv</source>
        <translation>Συμβατική τηλεόραση</translation>
    </message>
    <message>
        <source>Visual_agent</source>
        <translation>Οπτικός πράκτορας</translation>
    </message>
    <message>
        <source>Projector</source>
        <translation>Προβολέας</translation>
    </message>
    <message>
        <source>Easy</source>
        <translation>Εύκολο</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Μέτριο</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Δύσκολο</translation>
    </message>
    <message>
        <source>Writing</source>
        <translation>Γραφή</translation>
    </message>
    <message>
        <source>Touch</source>
        <translation>Αφή</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Ακρόαση</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Ανάγνωση</translation>
    </message>
    <message>
        <source>Speech</source>
        <translation>Ομιλία</translation>
    </message>
</context>
</TS>
