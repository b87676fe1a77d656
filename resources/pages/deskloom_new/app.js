/* The device home page of models with button configurations. */
DeviceHome.start('new');
